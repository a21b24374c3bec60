// The byte-code stream of the script cache: reads never pass the stored bytes, and a cache file is
// only handed back when it is whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/CFByteStream.h"
#include "tests/support/TestSupport.h"

TEST(ByteStream, ReadsStopAtTheStoredBytes) {
    CFByteStream stream;
    stream.Write("abcdef", 6);
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // Reading 4 of the 6 stored bytes succeeds and returns 0, leaving "ef" as the only unread
    // bytes.
    EXPECT_EQ(stream.Read(out, 4), 0);
    EXPECT_EQ(std::string(out, 4), "abcd");
    // With 2 bytes left and 8 asked for, the read fails but still copies what is there: "ef" lands
    // in out[0..1] and the other six bytes are zeroed, so none of the 'x' fill survives.
    EXPECT_LT(stream.Read(out, 8), 0) << "asking past the end reports failure";
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_EQ(std::string(out + 2, 6), std::string(6, '\0'));
    // The stream is now used up, so even a one-byte read fails.
    EXPECT_LT(stream.Read(out, 1), 0);
}

TEST(ByteStream, FilesRoundTripAndDamageIsRefused) {
    CTempFolder folder;
    std::string path = folder.File("s.bc");
    CFByteStream out;
    out.Write("byte code", 9);
    ASSERT_TRUE(out.SaveFile(path.c_str()));
    CFByteStream in;
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    char text[9];
    EXPECT_EQ(in.Read(text, 9), 0);
    EXPECT_EQ(std::string(text, 9), "byte code");

    // The offsets below assume that the saved file keeps its mark at byte 0, its library version
    // at 5, its length at 8, its checksum at 12 and its body from 20.
    std::vector<std::uint8_t> good = ReadBinaryFile(path);
    struct Damage {
        const char* name;
        std::size_t at; // byte flipped; SIZE_MAX = cut the last byte instead
    } damages[] = {{"mark", 0},      {"library version", 5}, {"length", 8},
                   {"checksum", 12}, {"body", 20},           {"cut short", SIZE_MAX}};
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bad = good;
        if (d.at == SIZE_MAX) {
            bad.pop_back();
        } else {
            // XOR with the nonzero 0x5A always changes the byte, so every case really damages the
            // file.
            bad[d.at] ^= 0x5A;
        }
        folder.Write("bad.bc", bad);
        CFByteStream damaged;
        EXPECT_FALSE(damaged.LoadFile(folder.File("bad.bc").c_str())) << d.name;
        // A refused load must leave the stream empty, not holding part of the file.
        EXPECT_EQ(damaged.Size(), 0u) << d.name;
    }
    CFByteStream missing;
    EXPECT_FALSE(missing.LoadFile(folder.File("none.bc").c_str()));
}

// Damaged pictures and masks: every truncation and a fixed series of corruptions of real files go
// through the whole open, describe, decode and close path (and the mask reader). Nothing may crash or
// read out of bounds (run under the sanitizer build), and whatever decodes must be self-consistent.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/codec/CGifMask.h"
#include "platform/codec/GifWriter.h"
#include "platform/codec/J2kCodec.h"
#include "platform/codec/J2kEncoder.h"
#include "tests/support/TestSupport.h"

namespace {

// Number of damaged copies made of each seed: both picture forms and the mask.
constexpr int MUTATIONS = 300;

// Runs a file through the codec as the image loader does and checks what comes back.
void Exercise(const std::string& file) {
    std::uint32_t handle = J2K_OpenFile(file.c_str());
    // A zero handle means the open failed, and the codec must then report an error other than
    // J2K_OK.
    if (handle == 0) {
        EXPECT_NE(J2K_getLastError(), J2K_OK);
        return;
    }
    J2kInfo info;
    // Width and height are checked only when the describe call succeeds; damaged files may fail
    // here and still go on to the later calls.
    if (J2K_GetInfoEx(handle, &info) == J2K_OK) {
        EXPECT_GT(info.width, 0);
        EXPECT_GT(info.height, 0);
    }
    int width = 0;
    int height = 0;
    if (J2K_GetResolutionDimensionsByStr(handle, nullptr, &width, &height) == J2K_OK) {
        unsigned char* buffer = nullptr;
        int size = 0;
        int pitch = 0;
        // Decoding is tried only once the dimensions are known, because pitch and size are checked
        // against them.
        if (J2K_Decode(handle, &buffer, &size, nullptr, &pitch) == J2K_OK) {
            ASSERT_NE(buffer, nullptr);
            // Four bytes a pixel: for the undamaged 24 x 16 seed, pitch is 96 and size 96 * 16 =
            // 1536.
            EXPECT_EQ(pitch, width * 4);
            EXPECT_EQ(size, pitch * height);
            // Touch every byte, so a buffer shorter than it claims shows under the sanitizer.
            unsigned sum = 0;
            for (int i = 0; i < size; ++i) {
                sum += buffer[i];
            }
            (void)sum;
        }
    }
    // Reached whether or not the describe, dimension or decode calls succeeded, so each of those
    // failure paths is also followed by a close.
    J2K_Close(handle);
}

// Overwrites one to eight randomly chosen bytes with random values and keeps the length. Positions
// may repeat. The position range 0..size-1 needs at least one byte.
std::vector<std::uint8_t> Mutate(const std::vector<std::uint8_t>& bytes, std::mt19937& random) {
    std::vector<std::uint8_t> out = bytes;
    std::uniform_int_distribution<int> count(1, 8);
    std::uniform_int_distribution<std::size_t> where(0, out.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    // The number of overwrites is drawn once, when the loop starts.
    for (int n = count(random); n > 0; --n) {
        out[where(random)] = static_cast<std::uint8_t>(value(random));
    }
    return out;
}

class CodecFuzzTest : public ::testing::Test {
protected:
    // Encodes a 24 x 16 picture, either as a bare codestream or as a boxed file, and returns the
    // file's bytes as the seed for damage.
    std::vector<std::uint8_t> Picture(bool codestream) {
        const int width = 24;
        const int height = 16;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The top byte is alpha 0x80. The colour is the index times a fixed constant, keeping
            // the low 24 bits, so neighbouring pixels differ.
            pixels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
        }
        J2kEncodeOptions options;
        options.codestream = codestream;
        std::string file = m_folder.File(codestream ? "seed.j2k" : "seed.jp2");
        std::string error;
        // EXPECT rather than ASSERT lets the read go on; a failed encode shows up as the empty
        // result the tests assert against.
        EXPECT_TRUE(J2kEncodeArgb(file, pixels.data(), width, height, true, options, &error)) << error;
        return ReadBinaryFile(file);
    }

    CTempFolder m_folder;
};

TEST_F(CodecFuzzTest, TruncatedPicturesNeverCrash) {
    for (bool codestream : {false, true}) {
        std::vector<std::uint8_t> bytes = Picture(codestream);
        ASSERT_FALSE(bytes.empty());
        // Covers every proper prefix, from the empty file up to one byte short; the whole file is
        // left out.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE(length);
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            // Each prefix overwrites the same file. The .jp2 name is kept for codestream seeds
            // too.
            Exercise(m_folder.Write("cut.jp2", cut));
        }
    }
}

TEST_F(CodecFuzzTest, CorruptedPicturesNeverCrash) {
    // A fixed seed makes every run damage the same bytes, so a failing index from SCOPED_TRACE can
    // be reproduced.
    std::mt19937 random(20240511u);
    for (bool codestream : {false, true}) {
        std::vector<std::uint8_t> bytes = Picture(codestream);
        ASSERT_FALSE(bytes.empty());
        for (int i = 0; i < MUTATIONS; ++i) {
            SCOPED_TRACE(i);
            Exercise(m_folder.Write("bad.jp2", Mutate(bytes, random)));
        }
    }
}

TEST_F(CodecFuzzTest, DamagedMasksNeverCrash) {
    const int width = 20;
    const int height = 12;
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        // Values wrap modulo 256: pixel 40 gives 280, stored as 24.
        gray[i] = static_cast<std::uint8_t>(i * 7);
    }
    std::string seed = m_folder.File("seed.gif");
    std::string error;
    ASSERT_TRUE(WriteGifGrayMask(seed, width, height, gray, &error)) << error;
    std::vector<std::uint8_t> bytes = ReadBinaryFile(seed);
    auto check = [](const std::string& file) {
        CGifMask mask;
        if (mask.Load(file)) {
            unsigned sum = 0;
            // Reads run from -1 to the width and height inclusive, so GetGray is also asked for
            // one pixel past each edge. For an intact 20 x 12 mask that is 22 x 14 = 308 reads.
            for (int y = -1; y <= mask.GetHeight(); ++y) {
                for (int x = -1; x <= mask.GetWidth(); ++x) {
                    sum += mask.GetGray(x, y);
                }
            }
            (void)sum;
        }
    };
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        check(m_folder.Write("cut.gif", cut));
    }
    // A separate fixed seed, so the mask damage repeats from run to run.
    std::mt19937 random(77u);
    for (int i = 0; i < MUTATIONS; ++i) {
        check(m_folder.Write("bad.gif", Mutate(bytes, random)));
    }
}

} // namespace

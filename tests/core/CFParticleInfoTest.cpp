// The particle file: reading the 128-byte record (whole, long and short files) and the particle-file
// writer tool that builds the data set's files, checked by reading its output back with the game's loader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/core/CFParticleInfo.h"
#include "engine/core/CFParticleSystem.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes a float at a byte offset in the machine's own byte order. The expected values below
// assume the reader uses the same order.
void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Writes a 32-bit int at a byte offset in the machine's own byte order, as PutFloat does.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// A file image with recognisable values at the documented offsets.
std::vector<std::uint8_t> MakeImage(std::size_t size) {
    // The buffer is made at least one record long so that every offset below can be written even
    // for a short image. The resize at the end cuts it to the requested size and drops anything
    // past it.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(size, PARTICLE_FILE_SIZE), 0);
    PutInt(bytes, 0, 0x12345678); // a pointer left in an old file: never used
    PutInt(bytes, 4, 40);         // emission
    PutFloat(bytes, 8, 1.5f);     // lifetime
    PutFloat(bytes, 12, 0.25f);   // life min
    PutFloat(bytes, 16, 0.75f);   // life max
    PutFloat(bytes, 20, 1.0f);    // direction
    PutFloat(bytes, 24, 0.5f);    // spread
    bytes[28] = 1;                // relative
    PutFloat(bytes, 32, 2.0f);    // speed min
    PutFloat(bytes, 44, -9.0f);   // gravity max
    PutFloat(bytes, 64, 1.25f);   // size start
    PutFloat(bytes, 88, 0.5f);    // colour start red
    PutFloat(bytes, 116, 0.125f); // colour end alpha
    PutFloat(bytes, 124, 0.75f);  // alpha variation
    // Bytes past the record are set to 0xEE, so a reader that used any of them would produce
    // nonzero values.
    for (std::size_t i = PARTICLE_FILE_SIZE; i < bytes.size(); ++i) {
        bytes[i] = 0xEE;
    }
    bytes.resize(size);
    return bytes;
}

TEST(CFParticleInfo, ReadsTheRecordAndIgnoresTrailingBytes) {
    // With 16 extra bytes, ReadRecord still returns true and reads only the first record.
    std::vector<std::uint8_t> image = MakeImage(PARTICLE_FILE_SIZE + 16);
    CFParticleInfo info;
    EXPECT_TRUE(CFParticleInfo::ReadRecord(image.data(), image.size(), &info));
    // The first four bytes hold a nonzero value, yet the slot comes back as 0, because that field
    // is never taken from the file.
    EXPECT_EQ(info.spriteSlot, 0u);
    EXPECT_EQ(info.emission, 40);
    EXPECT_EQ(info.lifetime, 1.5f);
    EXPECT_EQ(info.particleLifeMin, 0.25f);
    EXPECT_EQ(info.particleLifeMax, 0.75f);
    EXPECT_EQ(info.direction, 1.0f);
    EXPECT_EQ(info.spread, 0.5f);
    EXPECT_EQ(info.relative, 1);
    EXPECT_EQ(info.speedMin, 2.0f);
    EXPECT_EQ(info.gravityMax, -9.0f);
    EXPECT_EQ(info.sizeStart, 1.25f);
    EXPECT_EQ(info.colorStart.r, 0.5f);
    EXPECT_EQ(info.colorEnd.a, 0.125f);
    EXPECT_EQ(info.alphaVar, 0.75f);
}

// A short file is read as far as it goes; the rest of the record is zero, never bytes past the file.
TEST(CFParticleInfo, ShortImagesFillTheRestWithZero) {
    for (std::size_t size : {0, 3, 6, 12, 124, 127}) {
        SCOPED_TRACE(size);
        // The image lives in a buffer of exactly its size, so a read past it shows up under the sanitizer.
        std::vector<std::uint8_t> image = MakeImage(size);
        std::vector<std::uint8_t> expected(PARTICLE_FILE_SIZE, 0);
        // The expected record copies bytes 4 up to the image size from the image and leaves
        // everything else zero, including the first four bytes, which are never read.
        for (std::size_t i = 4; i < size; ++i) {
            expected[i] = image[i];
        }
        CFParticleInfo info;
        // speedMax is set beforehand so the check shows that fields past the end of the file are
        // cleared, not left as they were.
        info.speedMax = 99.0f;
        // ReadRecord returns false for every short size. An empty image is passed as null with
        // size 0.
        EXPECT_FALSE(CFParticleInfo::ReadRecord(image.empty() ? nullptr : image.data(), image.size(), &info));
        // Comparing the whole record with memcmp relies on CFParticleInfo being laid out byte for
        // byte like the file, at PARTICLE_FILE_SIZE bytes.
        EXPECT_EQ(std::memcmp(&info, expected.data(), PARTICLE_FILE_SIZE), 0);
    }
    // Twelve bytes: the emission and the lifetime arrive, nothing after them.
    std::vector<std::uint8_t> twelve = MakeImage(12);
    CFParticleInfo info;
    // Bytes 4 to 11 cover exactly the emission and lifetime fields.
    CFParticleInfo::ReadRecord(twelve.data(), twelve.size(), &info);
    EXPECT_EQ(info.emission, 40);
    EXPECT_EQ(info.lifetime, 1.5f);
    EXPECT_EQ(info.particleLifeMin, 0.0f);
}

class ParticleFileTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for each test, so each test gets its own host. Its Folder holds
    // the test files, and LogContains searches its log.
    CTestHost m_host;
};

TEST_F(ParticleFileTest, LoadFileWarnsAboutAShortFile) {
    std::string path = m_host.Folder().Write("short.psi", MakeImage(12));
    CFParticleInfo info;
    // Unlike ReadRecord, LoadFile returns true for a short file: it fills the missing part with
    // zeros and logs a warning that gives the byte count.
    EXPECT_TRUE(CFParticleInfo::LoadFile(path.c_str(), &info));
    EXPECT_EQ(info.emission, 40);
    EXPECT_EQ(info.lifetime, 1.5f);
    EXPECT_EQ(info.particleLifeMin, 0.0f);
    EXPECT_TRUE(m_host.LogContains("[W] Particles: Particle file " + path + " has 12 of 128 bytes"));
}

TEST_F(ParticleFileTest, LoadFileOfAWholeFileLogsNothing) {
    std::string path = m_host.Folder().Write("whole.psi", MakeImage(PARTICLE_FILE_SIZE));
    CFParticleInfo info;
    EXPECT_TRUE(CFParticleInfo::LoadFile(path.c_str(), &info));
    EXPECT_EQ(info.alphaVar, 0.75f);
    EXPECT_EQ(info.spriteSlot, 0u);
    // A whole file produces no log line with the Particles prefix at all.
    EXPECT_FALSE(m_host.LogContains("Particles:"));
}

TEST_F(ParticleFileTest, MissingFileIsReportedAndGivesAnEmptyRecord) {
    CFParticleInfo info;
    // emission is preset so the check shows that a failed load clears the record.
    info.emission = 7;
    std::string path = m_host.Folder().File("missing.psi");
    EXPECT_FALSE(CFParticleInfo::LoadFile(path.c_str(), &info));
    EXPECT_EQ(info.emission, 0);
    EXPECT_TRUE(m_host.LogContains("[E] Particles: Can't load particle file " + path));

    // A system built from a missing file exists and emits nothing.
    CFParticleSystem system(path.c_str(), nullptr, 50.0f);
    system.FireAt(10.0f, 10.0f);
    for (int i = 0; i < 10; ++i) {
        system.Update(0.02f);
    }
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleFileTest, FileThatIsNoParticleFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"3 GB", m_host.Folder().WriteSparse("huge.psi", 3ULL * 1024 * 1024 * 1024), "(3221225472 bytes, more than"},
        {"FIFO", m_host.Folder().MakeFifo("fifo.psi"), "(not a regular file)"},
    };
    // 3 * 1024^3 = 3221225472, the exact byte count the error message must quote. A FIFO is
    // refused as not a regular file.
    for (const Case& c : cases) {
        CFParticleInfo info;
        // emission is preset again so the check shows that a refused file leaves the record
        // cleared.
        info.emission = 7;
        EXPECT_FALSE(CFParticleInfo::LoadFile(c.path.c_str(), &info)) << c.name;
        EXPECT_EQ(info.emission, 0) << c.name;
        EXPECT_TRUE(m_host.LogContains("[E] Particles: Can't load particle file " + c.path + " " + c.reason)) << c.name;
    }
}

TEST_F(ParticleFileTest, SystemLoadsItsOwnFile) {
    std::vector<std::uint8_t> image = MakeImage(PARTICLE_FILE_SIZE);
    // A lifetime of -1 means endless, which shows up as GetAge returning PARTICLE_AGE_ENDLESS.
    PutFloat(image, 8, -1.0f); // endless
    PutInt(image, 4, 50);      // one particle per step at 50 steps per second
    // Both life bounds are 5 seconds, so neither particle dies within the two 0.02-second updates
    // and exactly two stay alive.
    PutFloat(image, 12, 5.0f);
    PutFloat(image, 16, 5.0f);
    std::string path = m_host.Folder().Write("one.psi", image);
    CFParticleSystem system(path.c_str(), nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    EXPECT_EQ(system.GetAge(), PARTICLE_AGE_ENDLESS);
    system.Update(0.02f);
    system.Update(0.02f);
    EXPECT_EQ(system.GetParticlesAlive(), 2);
}

// ---- the writer tool ----

std::string ToolPath() {
    // The tool is looked for under the directory given by the build-time RW_BINARY_DIR.
    return std::string(RW_BINARY_DIR) + "/tools/particles/rw_psibuild";
}

int RunTool(const std::string& input, const std::string& output) {
    // Each path is wrapped in single quotes so the shell keeps a path containing spaces as one
    // argument. The tool's error output is discarded.
    std::string command = "'" + ToolPath() + "' '" + input + "' '" + output + "' 2>/dev/null";
    int status = std::system(command.c_str());
    // Returns the tool's exit status, or -1 when it did not exit normally, for example when a
    // signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ParticleFileTest, ToolWritesWhatTheGameReads) {
    // The description mixes a comment line, a trailing comment, a blank line and leading spaces,
    // all of which the tool has to accept. Each key appears once.
    std::string input = m_host.Folder().Write("sparkle.txt", "# a sparkle\n"
                                                             "emission = 40\n"
                                                             "lifetime = -1   # until stopped\n"
                                                             "life_min = 0.25\n"
                                                             "life_max = 0.5\n"
                                                             "direction = 90\n"
                                                             "spread = 360\n"
                                                             "relative = 1\n"
                                                             "speed_min = 1.5\n"
                                                             "speed_max = 2\n"
                                                             "gravity_min = -3\n"
                                                             "gravity_max = 4\n"
                                                             "radial_min = 5\n"
                                                             "radial_max = 6\n"
                                                             "tangential_min = 7\n"
                                                             "tangential_max = 8\n"
                                                             "size_start = 1\n"
                                                             "size_end = 0.25\n"
                                                             "size_var = 0.5\n"
                                                             "spin_start = 180\n"
                                                             "spin_end = -90\n"
                                                             "spin_var = 0.125\n"
                                                             "color_start = 1 0.5 0.25 1\n"
                                                             "\n"
                                                             "   color_end = 0 0.75 1 0\n"
                                                             "color_var = 0.375\n"
                                                             "alpha_var = 0.625\n");
    std::string output = m_host.Folder().File("out/sparkle.psi");
    // The output goes into a subdirectory, which has to be created first.
    MakeDirectories(m_host.Folder().File("out"));
    ASSERT_EQ(RunTool(input, output), 0);
    // The tool writes exactly one record, with no trailing bytes.
    EXPECT_EQ(GetFileSize(output), static_cast<long long>(PARTICLE_FILE_SIZE));

    CFParticleInfo info;
    ASSERT_TRUE(CFParticleInfo::LoadFile(output.c_str(), &info));
    // No warning from LoadFile means the loader found a whole record.
    EXPECT_FALSE(m_host.LogContains("[W]"));
    // Angles in the text are in degrees and arrive in radians: direction 90 becomes PI/2, spread
    // 360 becomes 2PI, and spin 180 and -90 become PI and -PI/2. These are checked with
    // EXPECT_FLOAT_EQ because the conversion rounds, while the other values must match exactly.
    const float pi = 3.14159265f;
    EXPECT_EQ(info.spriteSlot, 0u);
    EXPECT_EQ(info.emission, 40);
    EXPECT_EQ(info.lifetime, -1.0f);
    EXPECT_EQ(info.particleLifeMin, 0.25f);
    EXPECT_EQ(info.particleLifeMax, 0.5f);
    EXPECT_FLOAT_EQ(info.direction, pi / 2.0f);
    EXPECT_FLOAT_EQ(info.spread, 2.0f * pi);
    EXPECT_EQ(info.relative, 1);
    EXPECT_EQ(info.speedMin, 1.5f);
    EXPECT_EQ(info.speedMax, 2.0f);
    EXPECT_EQ(info.gravityMin, -3.0f);
    EXPECT_EQ(info.gravityMax, 4.0f);
    EXPECT_EQ(info.radialAccelMin, 5.0f);
    EXPECT_EQ(info.radialAccelMax, 6.0f);
    EXPECT_EQ(info.tangentialAccelMin, 7.0f);
    EXPECT_EQ(info.tangentialAccelMax, 8.0f);
    EXPECT_EQ(info.sizeStart, 1.0f);
    EXPECT_EQ(info.sizeEnd, 0.25f);
    EXPECT_EQ(info.sizeVar, 0.5f);
    EXPECT_FLOAT_EQ(info.spinStart, pi);
    EXPECT_FLOAT_EQ(info.spinEnd, -pi / 2.0f);
    EXPECT_EQ(info.spinVar, 0.125f);
    EXPECT_EQ(info.colorStart.r, 1.0f);
    EXPECT_EQ(info.colorStart.g, 0.5f);
    EXPECT_EQ(info.colorStart.b, 0.25f);
    EXPECT_EQ(info.colorStart.a, 1.0f);
    EXPECT_EQ(info.colorEnd.r, 0.0f);
    EXPECT_EQ(info.colorEnd.g, 0.75f);
    EXPECT_EQ(info.colorEnd.b, 1.0f);
    EXPECT_EQ(info.colorEnd.a, 0.0f);
    EXPECT_EQ(info.colorVar, 0.375f);
    EXPECT_EQ(info.alphaVar, 0.625f);
}

TEST_F(ParticleFileTest, ToolKeysLeftOutAreZero) {
    // The description holds a single key.
    std::string input = m_host.Folder().Write("min.txt", "emission = 3\n");
    std::string output = m_host.Folder().File("min.psi");
    ASSERT_EQ(RunTool(input, output), 0);
    // The output is checked byte by byte rather than through the loader, so a stray value in any
    // byte shows up, including the first four bytes that the loader ignores.
    std::vector<std::uint8_t> bytes = ReadBinaryFile(output);
    ASSERT_EQ(bytes.size(), PARTICLE_FILE_SIZE);
    // Byte 4 is where the emission field starts.
    EXPECT_EQ(bytes[4], 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
}

TEST_F(ParticleFileTest, ToolRefusesBadDescriptions) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"unknown key", "emision = 40\n"},           {"no equals sign", "emission 40\n"},
        {"not a number", "speed_min = fast\n"},      {"trailing garbage", "speed_min = 1.5x\n"},
        {"too few values", "color_start = 1 1 1\n"}, {"too many values", "spread = 10 20\n"},
        {"colour above 1", "color_end = 1 1 2 1\n"}, {"negative variation", "alpha_var = -0.5\n"},
        {"fractional emission", "emission = 2.5\n"}, {"negative lifetime other than -1", "lifetime = -2\n"},
        {"relative not a flag", "relative = 2\n"},   {"key twice", "emission = 1\nemission = 2\n"},
    };
    // Every case must end with exit status 1 and no output file, so a refused description never
    // leaves a file behind for the game to read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same input and output names are reused, with the input rewritten for each case.
        std::string input = m_host.Folder().Write("bad.txt", c.text);
        std::string output = m_host.Folder().File("bad.psi");
        EXPECT_EQ(RunTool(input, output), 1);
        EXPECT_FALSE(FileExists(output));
    }
    // A missing input file is refused the same way.
    EXPECT_EQ(RunTool(m_host.Folder().File("absent.txt"), m_host.Folder().File("absent.psi")), 1);
}

} // namespace

// Damaged font files: every truncation of the game's body font and a fixed series of corruptions load
// without crashing or reading out of bounds (run under the sanitizer build). A refused file leaves the
// font empty; whatever loads draws and measures text over the whole range of codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/CFFont.h"
#include "engine/assets/FontFile.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int MUTATIONS = 400;
constexpr std::size_t TEXT_LENGTH = 64;

class FontFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_seed = ReadBinaryFile(std::string(RW_GAME_DIR) + "/DATA/FONTS/font1.hmchst11");
        ASSERT_GT(m_seed.size(), sizeof(FontFileHeader));
        // Without page images: the pages fail to load as 0, which every path must bear.
        m_file = m_host.Folder().File("fuzz.hmchst11");
    }

    void Exercise(const std::vector<std::uint8_t>& bytes, std::mt19937& random) {
        m_host.Folder().Write("fuzz.hmchst11", bytes);
        m_host->GetLog().ClearLines();
        std::size_t textures = m_host->GetTextureCount();
        std::unique_ptr<CFFont> font(new CFFont(m_file.c_str()));
        bool refused = m_host.LogContains("[E] Font:");
        if (refused) {
            EXPECT_TRUE(font->GetPages().empty());
            EXPECT_EQ(m_host->GetTextureCount(), textures);
        }
        std::uniform_int_distribution<int> code(0, 0xFFFF);
        std::wstring text;
        for (std::size_t i = 0; i < TEXT_LENGTH; ++i) {
            int c = code(random);
            text += static_cast<wchar_t>(c == 0 ? '@' : c);
        }
        text += L"@c12@b";
        m_host->BeginScene();
        font->DrawText(400.0f, 300.0f, text.c_str(), 0);
        m_host->EndScene();
        font->GetStringWidthW(text.c_str());
        m_host->ClearDrawCalls();
    }

    CTestHost m_host;
    std::vector<std::uint8_t> m_seed;
    std::string m_file;
};

TEST_F(FontFuzzTest, TruncatedFilesAreRefusedSafely) {
    std::mt19937 random(5u);
    for (std::size_t length = 0; length < m_seed.size(); ++length) {
        SCOPED_TRACE(length);
        Exercise(std::vector<std::uint8_t>(m_seed.begin(), m_seed.begin() + static_cast<std::ptrdiff_t>(length)),
                 random);
        EXPECT_TRUE(m_host.LogContains("[E] Font:")) << "every cut file is refused";
    }
}

TEST_F(FontFuzzTest, CorruptedFilesNeverCrash) {
    std::mt19937 random(1234u);
    std::uniform_int_distribution<int> count(1, 6);
    std::uniform_int_distribution<int> value(0, 255);
    // Most corruptions land in the header and the first records, where the counts and pages live.
    std::uniform_int_distribution<std::size_t> nearStart(0, std::min<std::size_t>(m_seed.size() - 1, 80));
    std::uniform_int_distribution<std::size_t> anywhere(0, m_seed.size() - 1);
    for (int i = 0; i < MUTATIONS; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::uint8_t> bytes = m_seed;
        for (int n = count(random); n > 0; --n) {
            std::size_t at = (n % 2 == 0) ? nearStart(random) : anywhere(random);
            bytes[at] = static_cast<std::uint8_t>(value(random));
        }
        Exercise(bytes, random);
    }
}

} // namespace

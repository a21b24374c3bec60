// The logger's lines as the host's log holds them: the level mark, the component's name when the logger
// has one, then the formatted text, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/CLogger.h"
#include "tests/support/TestSupport.h"

namespace {

enum class Level { FATAL, ERROR, WARNING, INFO };

void WriteLine(const CLogger& logger, Hge* host, Level level, const char* text) {
    switch (level) {
    case Level::FATAL:
        logger.Fatal(host, "%s", text);
        break;
    case Level::ERROR:
        logger.Error(host, "%s", text);
        break;
    case Level::WARNING:
        logger.Warning(host, "%s", text);
        break;
    case Level::INFO:
        logger.Info(host, "%s", text);
        break;
    }
}

TEST(Logger, WritesTheLevelMarkAndTheComponentBeforeTheText) {
    struct Case {
        const char* component;
        Level level;
        const char* line;
    } cases[] = {
        {"Font", Level::FATAL, "[Fatal Error] Font: text"},
        {"Font", Level::ERROR, "[E] Font: text"},
        {"Font", Level::WARNING, "[W] Font: text"},
        {"Font", Level::INFO, "[I] Font: text"},
        {"Profiles file", Level::WARNING, "[W] Profiles file: text"},
        {nullptr, Level::FATAL, "[Fatal Error] text"},
        {nullptr, Level::ERROR, "[E] text"},
        {nullptr, Level::WARNING, "[W] text"},
        {nullptr, Level::INFO, "[I] text"},
    };
    CTestHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host->GetLog().ClearLines();
        WriteLine(CLogger(c.component), host.Get(), c.level, "text");
        ASSERT_EQ(host->GetLog().GetLines().size(), 1u);
        EXPECT_EQ(host->GetLog().GetLines()[0], c.line);
    }
}

TEST(Logger, FormatsTheTextOnceWithPrintfRules) {
    CTestHost host;
    constexpr CLogger LOG("Levels file");
    // A '%' that arrives in an argument is text, not a second format.
    LOG.Warning(host.Get(), "potion low mark %d of stage %s is %g%%", -3, "50%d", 0.5);
    // Longer than any fixed line buffer: nothing is cut.
    std::string longName(3000, 'x');
    LOG.Error(host.Get(), "file %s.dat", longName.c_str());
    const std::vector<std::string>& lines = host->GetLog().GetLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[W] Levels file: potion low mark -3 of stage 50%d is 0.5%");
    EXPECT_EQ(lines.back(), "[E] Levels file: file " + longName + ".dat");
}

TEST(Logger, WritesNothingWithoutAHost) {
    CLogger("Font").Error(nullptr, "File %s is not font", "a.fnt");
}

} // namespace

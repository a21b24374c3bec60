// The settings file as the host reads it at start: values, and one clear log line for a file that is
// missing, cannot be read, or holds lines that do not parse.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

TEST(HostSettings, FileProblemsGiveOneLineAndTheGoodValues) {
    enum class StandIn { TEXT, MISSING, HUGE_FILE, FIFO };
    struct Case {
        const char* name;
        StandIn standIn;
        const char* text;
        int width;       // [Video] Width as read, 640 when not read
        const char* log; // the one log line's text after "[W] Host: settings file \"<file>\" ", or null
    } cases[] = {
        {"good", StandIn::TEXT, "[Video]\nWidth = 800\n", 800, nullptr},
        {"missing", StandIn::MISSING, "", 640, "not found, defaults are used"},
        {"bad line among good ones", StandIn::TEXT, "[Video]\nWidth = 800\nno equals sign here\n[Broken\n", 800,
         "does not parse at line 3; lines that do not parse are skipped"},
        {"binary", StandIn::TEXT,
         "\x7f"
         "ELF\x01\x02",
         640, "does not parse at line 1"},
        {"3 GB", StandIn::HUGE_FILE, "", 640, "can't be read (3221225472 bytes, more than the 1048576 allowed)"},
        {"FIFO", StandIn::FIFO, "", 640, "can't be read (not a regular file), defaults are used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHost host(false);
        std::string file = host.Folder().File("config.ini");
        if (c.standIn == StandIn::TEXT) {
            host.Folder().Write("config.ini", std::string(c.text));
        } else if (c.standIn == StandIn::HUGE_FILE) {
            host.Folder().WriteSparse("config.ini", 3ULL * 1024 * 1024 * 1024);
        } else if (c.standIn == StandIn::FIFO) {
            host.Folder().MakeFifo("config.ini");
        }
        host->SetStateString(HOST_STRING_INI, file.c_str());
        ASSERT_TRUE(host->Initiate());
        EXPECT_EQ(host->IniGetInt("video", "width", 640), c.width);
        std::size_t settingsLines = host->GetLog().Count("settings file");
        if (c.log == nullptr) {
            EXPECT_EQ(settingsLines, 0u);
        } else {
            EXPECT_EQ(settingsLines, 1u);
            EXPECT_TRUE(host.LogContains("[W] Host: settings file \"" + file + "\" " + c.log));
        }
    }
}

} // namespace

// The resource manager on small scripts of the test's own: module loading, lazy sprites and fonts,
// texture preload, samples, text tables, out-of-range lookups, and the compiled cache's life cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/CFByteStream.h"
#include "engine/assets/CFResource.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// Every texture in these scripts points at this one real image under `RW_GAME_DIR`, so loading a
// texture has a file to read.
const std::string ICON = std::string(RW_GAME_DIR) + "/gfx/icon.png";

// UTF-16 little-endian bytes with a byte-order mark.
std::vector<std::uint8_t> Utf16File(const std::wstring& text, bool mark = true) {
    // Only the low 16 bits of each character are written, low byte first. For example, L'A' (0x41)
    // becomes 0x41, 0x00.
    std::vector<std::uint8_t> bytes;
    // The byte-order mark is optional so that the "no mark" case can write UTF-16 text without it.
    if (mark) {
        bytes = {0xFF, 0xFE};
    }
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

// Fixture for the manager tests. Each test writes its script into the host's folder, and the
// constructor loads and runs it at once, since every test reads results right after `new`. `m_cwd`
// is declared after `m_host` because its initializer reads `m_host`'s folder path, so the relative
// paths written here and opened by the manager name the same files.
class ResourceTest : public ::testing::Test {
protected:
    // Writes effects/effects.as with LoadAnimations(r) { body } and builds a manager from it.
    CFResource* Make(const std::string& body, const std::string& extra = std::string()) {
        // `extra` goes before the function, so helper declarations can precede `LoadAnimations`;
        // `body` becomes that function's statements.
        m_host.Folder().Write("effects/effects.as",
                              extra + "\nvoid LoadAnimations(CFResource@ r)\n{\n" + body + "\n}\n");
        return Open();
    }
    CFResource* Open() {
        // The previous manager is released before the new one is built. The new constructor then
        // sees the files (cache, marker) exactly as the last start left them.
        Drop();
        m_resources = new CFResource("effects/effects.as");
        return m_resources;
    }
    void Drop() {
        // Releases through `Release()` rather than `delete`. Nulling the pointer makes a second
        // `Drop` or the `TearDown` call do nothing.
        if (m_resources != nullptr) {
            m_resources->Release();
            m_resources = nullptr;
        }
    }
    void TearDown() override { Drop(); }
    // The tests pass both whole log lines and fragments such as "is unusable" or "resource (".
    int CountLog(const std::string& text) const { return m_host->GetLog().Count(text); }

    CTestHost m_host;
    CWorkingDirectory m_cwd{m_host.Folder().Path()};
    CFResource* m_resources = nullptr;
};

// Five gfx objects in two effects, all drawing sprite 0 of the icon texture.
const std::string FIVE_OBJECTS = R"(
    int t = r.AddTexture("icon", ")" +
                                 ICON + R"(");
    r.AddSprite("icon", t, 0, 0, 64, 64);
    r.CreateModule("m");
    r.CreateEffect("a", 1, 100);
    for (int i = 0; i < 3; i++) {
        r.CreateObjectGfx("o" + i, 0);
        r.AddFrameGfx(-1, 0, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);
    }
    r.CreateObjectSfx("s", 0);
    r.CreateEffect("b", 1, 100);
    for (int i = 0; i < 2; i++) {
        r.CreateObjectGfx("p" + i, 0);
        r.AddFrameGfx(-1, 0, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);
    }
    r.CreateModule("sounds only");
    r.CreateEffect("c", 1, 100);
    r.CreateObjectSfx("s", 0);
)";

// Module m holds three gfx objects and one sfx in effect a, plus two gfx objects in effect b.
// `totalObjects` is 5, so the two sfx objects are not counted.
TEST_F(ResourceTest, ModulesLoadInResumableSteps) {
    CFResource* res = Make(FIVE_OBJECTS);
    ASSERT_TRUE(res->WasScriptRun());
    const CModule* m = res->FindModule("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->totalObjects, 5);
    EXPECT_TRUE(res->IsModuleLoaded("sounds only")) << "a module without objects is loaded at once";

    // Each row is the object budget for one call, then the expected loaded count and finished
    // flag: 2 → 2, 2 → 4, then only 1 is left, so 5 and done.
    struct Step {
        int count;
        int loaded;
        bool done;
    } steps[] = {{2, 2, false}, {2, 4, false}, {2, 5, true}};
    for (const Step& step : steps) {
        EXPECT_TRUE(res->LoadModule("m", step.count));
        EXPECT_EQ(m->loadedObjects, step.loaded);
        EXPECT_EQ(res->IsModuleLoaded("m"), step.done);
    }
    // Once the module is complete, the resume cursor is back at effect 0, object 0.
    EXPECT_EQ(m->resumeEffect, 0);
    EXPECT_EQ(m->resumeObject, 0);
    // Two frame keys (here five) naming one sprite create it once and count every use.
    EXPECT_NE(res->GetSpriteEntry(0)->sprite, nullptr);
    // Five frames share sprite 0, so its count is 5. The texture is used once, by the sprite's
    // single creation.
    EXPECT_EQ(res->GetSpriteEntry(0)->useCount, 5);
    EXPECT_EQ(res->GetTextureEntry(0)->useCount, 1);

    // A count of -1 loads everything, as the next test shows. An unknown module returns false and
    // logs exactly one warning.
    EXPECT_FALSE(res->LoadModule("nope", -1));
    EXPECT_EQ(CountLog("[W] Resource: Can't load module nope"), 1);
}

// A budget of 4 loads o0, o1 and o2 of effect 0, then p0 of effect 1. The cursor therefore stops
// at effect 1, object 1 (p1).
TEST_F(ResourceTest, RestOfAPartlyLoadedModuleAndAnotherModuleInBetween) {
    CFResource* res = Make(FIVE_OBJECTS);
    const CModule* m = res->FindModule("m");
    EXPECT_TRUE(res->LoadModule("m", 4));
    EXPECT_EQ(m->resumeEffect, 1);
    EXPECT_EQ(m->resumeObject, 1);
    // Loading another module in between must not disturb m's cursor, so the cursor is kept per
    // module.
    EXPECT_TRUE(res->LoadModule("sounds only", -1)); // another module becomes current
    EXPECT_TRUE(res->LoadModule("m", -1));
    EXPECT_EQ(m->loadedObjects, 5);
    EXPECT_EQ(m->resumeEffect, 0);
    EXPECT_EQ(m->resumeObject, 0);
}

TEST_F(ResourceTest, SpritesFontsAndTexturesOnFirstUse) {
    CFResource* res = Make(R"(
        int t = r.AddTexture("icon", ")" +
                           ICON + R"(");
        r.AddTexture("second", ")" +
                           ICON + R"(");
        r.AddSprite("icon", t, 8, 8, 16, 16);
        r.AddSprite("nothing", -1, 0, 0, 10, 10);
        r.AddFont("body", "missing.fnt");
    )");
    // Both textures are registered while the script runs, but texture 0 has no GL id until a
    // sprite needs it.
    EXPECT_EQ(res->GetTextureCount(), 2);
    EXPECT_EQ(res->GetTextureEntry(0)->texture, 0u) << "nothing heavy while the script runs";
    CFSprite* sprite = res->GetSprite("icon");
    ASSERT_NE(sprite, nullptr);
    // A second lookup returns the same sprite and leaves its use count at 1.
    EXPECT_EQ(res->GetSprite("icon"), sprite);
    EXPECT_EQ(res->GetSpriteEntry(0)->useCount, 1);
    EXPECT_NE(res->GetTextureEntry(0)->texture, 0u);

    // A texture index of -1 still yields a sprite, with one warning.
    EXPECT_NE(res->GetSprite("nothing"), nullptr);
    EXPECT_EQ(CountLog("[W] CModule: Sprite nothing created without texture."), 1);
    EXPECT_EQ(res->GetSprite("unknown"), nullptr);
    EXPECT_NE(res->GetFont("body"), nullptr) << "a font without a file is created empty";

    // Preload: the loaded texture and a skipped file stay as they are.
    u32 loaded = res->GetTextureEntry(0)->texture;
    // Preloading an already loaded texture keeps its id.
    res->PreloadTexture(0);
    EXPECT_EQ(res->GetTextureEntry(0)->texture, loaded);
    // The skip list is static and matched by path. Both textures use `ICON`, so texture 1 stays
    // unloaded until the list is cleared. Clearing it also keeps the skip from leaking into other
    // tests.
    CFResource::AddPreloadSkip(ICON);
    res->PreloadTexture(1);
    EXPECT_EQ(res->GetTextureEntry(1)->texture, 0u);
    CFResource::ClearPreloadSkips();
    res->PreloadTexture(1);
    EXPECT_NE(res->GetTextureEntry(1)->texture, 0u);
}

// The only table entry is font 0. -2 and -1 lie below every table, and 1 and 1000 lie past it; the
// other tables are empty.
TEST_F(ResourceTest, IndicesOutsideTheTablesGiveNull) {
    CFResource* res = Make("r.AddFont(\"f\", \"x\");");
    for (int index : {-2, -1, 1, 1000}) {
        EXPECT_EQ(res->GetSpriteByIndex(index), nullptr) << index;
        EXPECT_EQ(res->GetFontByIndex(index), nullptr) << index;
        EXPECT_EQ(res->GetParticleEntry(index), nullptr) << index;
        EXPECT_EQ(res->GetSampleEntry(index), nullptr) << index;
        EXPECT_EQ(res->GetTextEntry(index), nullptr) << index;
    }
    // There are no expectations here: out-of-range preload and free calls must simply return
    // without crashing.
    res->PreloadTexture(5);
    res->FreeParticleEntry(3);
}

TEST_F(ResourceTest, SamplesLoadNowAndPauseOnlyWhatPlays) {
    // The five-second silent clips are still playing when the sounds are paused.
    m_host.Folder().Write("a.wav", MakeSilentWav(5.0));
    m_host.Folder().Write("b.wav", MakeSilentWav(5.0));
    CFResource* res = Make(R"(
        r.AddSound("a", "a.wav");
        r.AddSound("b", "b.wav");
        r.AddSound("gone", "missing.ogg");
    )");
    // `AddSound` loads the sample while the script runs, so it is loaded right after construction.
    EXPECT_EQ(res->GetSampleEntry(0)->loaded, 1);
    EXPECT_EQ(res->GetSampleEntry(2)->loaded, 0) << "a sample the host could not load stays unloaded";
    EXPECT_EQ(res->GetSampleEntry(2)->useCount, 0);
    EXPECT_EQ(CountLog("[W] Resource: Can't load sound gone from missing.ogg"), 1);

    CFSampleEntry* a = res->GetSampleEntry(0);
    CFSampleEntry* b = res->GetSampleEntry(1);
    // The test plays the samples through the host itself and stores each channel in its entry,
    // which is what `PauseSounds` inspects.
    a->channel = m_host->PlayEffect(a->sample);
    b->channel = m_host->PlayEffect(b->sample);
    // Since b has stopped, `PauseSounds` marks only a as paused. `ResumeSounds` then restarts only
    // a.
    m_host->StopChannel(b->channel); // ended before the focus went
    res->PauseSounds();
    EXPECT_EQ(a->paused, 1);
    EXPECT_EQ(b->paused, 0);
    EXPECT_FALSE(m_host->IsChannelPlaying(a->channel));
    res->ResumeSounds();
    EXPECT_TRUE(m_host->IsChannelPlaying(a->channel));
    EXPECT_FALSE(m_host->IsChannelPlaying(b->channel)) << "a sample that was not playing is not restarted";
}

// The table-driven cases rest on the file layout: a mark, then lines of "$", a number and two
// spaces before the text. Both "escaped line feed" and "CR kept" rest on this. A later line with
// one space does not replace number 12. A later well-formed duplicate does replace it. Bytes 0xFF
// 0xFE alone are too small, while one more byte passes the size check and yields an empty table
// with no log.
TEST_F(ResourceTest, TextFile) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<int, std::wstring>> texts; // number, text
        std::size_t lines;
        const char* log;        // a log line that must appear, or null for none at all
        const char* fault = ""; // what the manager keeps for the start's check
    } cases[] = {
        {"two bytes", {0xFF, 0xFE}, {}, 0, "[W] Resource: File t.txt too small", "is too small"},
        {"mark and one byte", {0xFF, 0xFE, 0x41}, {}, 0, nullptr},
        {"no mark",
         Utf16File(L"$00001  x", false),
         {},
         0,
         "[E] Resource: File t.txt is not in UTF-16 format",
         "is not in UTF-16 format"},
        {"escaped line feed", Utf16File(L"$00012  Hello\\nWorld\n$00012 x"), {{12, L"Hello\nWorld"}}, 13, nullptr},
        {"highest number sizes the table",
         Utf16File(L"$00500  last\n$00002  two"),
         {{500, L"last"}, {2, L"two"}},
         501,
         nullptr},
        {"CR kept, later duplicate wins", Utf16File(L"$00001  one\r\n$00001  uno\r\n"), {{1, L"uno\r"}}, 2, nullptr},
        {"comments and short lines", Utf16File(L"# note\n\n$00003  \n$00004  ab"), {{4, L"ab"}}, 5, nullptr},
        {"numbers outside 0..99999", Utf16File(L"$-0001  neg\n$1234567  long\n$00007  ok"), {{7, L"ok"}}, 8, nullptr},
    };
    // Each case rewrites t.txt and builds a fresh manager. The log is cleared so that counts and
    // the empty-log check see only this case.
    for (const Case& c : cases) {
        m_host->GetLog().ClearLines();
        m_host.Folder().Write("t.txt", c.bytes);
        CFResource* res = Make("r.AddTextFile(\"t.txt\");");
        // The table size is the highest accepted number plus one. For example, $00500 gives 501
        // whatever its position, while the rejected 1234567 does not size it (8 from $00007).
        EXPECT_EQ(res->GetTextLines().size(), c.lines) << c.name;
        EXPECT_EQ(res->GetTextFile(), "t.txt");
        EXPECT_EQ(res->GetTextFileFault(), c.fault) << c.name;
        for (const auto& text : c.texts) {
            // `ASSERT_LT` ends the whole test if an expected number falls outside the table,
            // before the indexing below.
            ASSERT_LT(static_cast<std::size_t>(text.first), res->GetTextLines().size()) << c.name;
            EXPECT_EQ(res->GetTextLines()[static_cast<std::size_t>(text.first)], text.second) << c.name;
        }
        if (c.log == nullptr) {
            // The streamed message is evaluated only when the expectation fails, so `[0]` is read
            // only from a non-empty log.
            EXPECT_TRUE(m_host->GetLog().GetLines().empty()) << c.name << ": " << m_host->GetLog().GetLines()[0];
        } else {
            EXPECT_EQ(CountLog(c.log), 1) << c.name;
        }
    }
    // Files that are no text file at all are refused before anything is read or waited for.
    m_host.Folder().WriteSparse("huge.txt", 3ULL * 1024 * 1024 * 1024);
    // Opening a FIFO for reading would block without a writer, so refusing it must rest on the
    // file-type check.
    m_host.Folder().MakeFifo("fifo.txt");
    struct Refused {
        const char* file;
        const char* log;
    } refused[] = {
        {"huge.txt", "[E] Resource: Can't load data from file huge.txt (3221225472 bytes, more than the"},
        {"fifo.txt", "[E] Resource: Can't load data from file fifo.txt (not a regular file)"},
        {"none.txt", "[E] Resource: Can't load data from file none.txt (no such file)"},
    };
    // The log is not cleared here; each file name differs, so each count still finds one line.
    for (const Refused& r : refused) {
        CFResource* res = Make("r.AddTextFile(\"" + std::string(r.file) + "\");");
        EXPECT_TRUE(res->GetTextLines().empty()) << r.file;
        // `rfind` with position 0 is a starts-with check on the stored fault.
        EXPECT_EQ(res->GetTextFileFault().rfind("cannot be read (", 0), 0u) << res->GetTextFileFault();
        EXPECT_EQ(CountLog(r.log), 1) << r.file;
    }
}

TEST_F(ResourceTest, TextVariables) {
    m_host.Folder().Write("t.txt", Utf16File(L"$00001  Player\n$00002  Second"));
    CFResource* res = Make(R"(
        r.AddTextFile("t.txt");
        r.AddTextFile("t.txt");
        r.AddText("username", 0, 1, 2, 3, 1);
        r.AddText("username", 0, 2, 0, 0, 0);
        r.AddText("beyond", 0, 40, 0, 0, 0);
        r.AddText("negative", 0, -3, 0, 0, 0);
    )");
    // The second `AddTextFile` only warns; the table keeps the first load.
    EXPECT_EQ(CountLog("[W] Resource: Text data already loaded"), 1);
    // Text number 1 selects "Player". The same entry keeps 2 and 1 as its spacing and alignment.
    EXPECT_EQ(std::wstring(res->GetText("username")), L"Player");
    EXPECT_EQ(res->GetTextEntry(0)->lineSpacing, 2);
    EXPECT_EQ(res->GetTextEntry(0)->alignment, 1);
    // Numbers past the three-entry table or below zero give an empty string, not null.
    EXPECT_EQ(std::wstring(res->GetText("beyond")), L"");
    EXPECT_EQ(std::wstring(res->GetText("negative")), L"");
    // The narrow string is stored and read back as a wide one. Only the first "username" entry
    // changes, and lookups by key stop at that first entry.
    EXPECT_TRUE(res->SetText("username", "Nia"));
    EXPECT_EQ(std::wstring(res->GetText("username")), L"Nia");
    EXPECT_EQ(std::wstring(res->GetTextEntry(1)->text), L"Second") << "the first entry of a key wins";
    EXPECT_FALSE(res->SetText("nobody", "x"));
    EXPECT_EQ(res->GetText("nobody"), nullptr);
}

TEST_F(ResourceTest, ScriptThatDoesNotEndIsStopped) {
    // The largest loop the script can write, under the budget the game runs with.
    CFResource* res = Make("r.CreateModule(\"m\"); int n = 0; for (int i = 0; i < 2147483647; i++) { n += i; }");
    EXPECT_FALSE(res->WasScriptRun());
    EXPECT_EQ(CountLog("[E] Resource: Script effects/effects.as was stopped after 10000000 statements"), 1);
    EXPECT_NE(res->FindModule("m"), nullptr) << "what it declared before is kept";

    struct Case {
        int loops;
        bool runs;
    } cases[] = {{10, true}, {1000, false}};
    // The budget is static, so it is reset to the default afterwards for the other tests. Ten
    // iterations fit in 100 statements; a thousand do not.
    CFResource::SetStatementBudget(100);
    for (const Case& c : cases) {
        res = Make("for (int i = 0; i < " + std::to_string(c.loops) + "; i++) { r.CreateModule(\"m\"); }");
        EXPECT_EQ(res->WasScriptRun(), c.runs) << c.loops;
    }
    CFResource::SetStatementBudget(CFResource::DEFAULT_STATEMENT_BUDGET);
}

TEST_F(ResourceTest, MessagesReachTheLogUnchanged) {
    CFResource* res = Make("");
    // The `%` signs must reach the log verbatim, so `Write` does not treat its text as a format
    // string.
    res->Write("100% sure: %s %d %n");
    EXPECT_EQ(m_host->GetLog().GetLines().back(), "100% sure: %s %d %n");
}

// ---- the compiled cache ----

class ScriptCacheTest : public ResourceTest {
protected:
    // The time comes back as read. A failed read is only reported, not fatal.
    OsFileTime TimeOf(const std::string& file) {
        OsFileTime time;
        EXPECT_TRUE(GetFileLastWriteTime(file, &time)) << file;
        return time;
    }
    std::string Script() const { return "effects/effects.as"; }
    std::string Cache() const { return "effects/effects.bc"; }
};

TEST_F(ScriptCacheTest, LifeCycle) {
    // Only the final extension changes. Inner dots and backslash separators stay as they are.
    EXPECT_EQ(CFResource::CacheNameFor("effects/effects.as"), "effects/effects.bc");
    EXPECT_EQ(CFResource::CacheNameFor("a\\b\\c.x.as"), "a\\b\\c.x.bc");

    CFResource* res = Make("r.CreateModule(\"first\");");
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_TRUE(res->WasScriptRun());
    ASSERT_TRUE(FileExists(Cache()));
    // The cache carries the script's modification time. A cache whose time differs from the
    // script's is compiled again.
    EXPECT_EQ(TimeOf(Cache()), TimeOf(Script()));

    res = Open(); // second start: the cache, no compile
    EXPECT_FALSE(res->WasScriptCompiled());
    EXPECT_NE(res->FindModule("first"), nullptr);

    // A touched script (new time) is compiled again.
    OsFileTime later = TimeOf(Script());
    // Moving the script ten seconds ahead makes the cache stale. The recompiled cache takes the
    // new time.
    later.seconds += 10;
    SetFileLastWriteTime(Script(), later);
    res = Open();
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_EQ(TimeOf(Cache()), later);

    // Without the script the cache alone runs.
    RemoveFile(Script());
    res = Open();
    EXPECT_FALSE(res->WasScriptCompiled());
    EXPECT_NE(res->FindModule("first"), nullptr);

    // Neither script nor cache.
    RemoveFile(Cache());
    res = Open();
    EXPECT_FALSE(res->WasScriptRun());
    EXPECT_EQ(CountLog("[E] Resource: Can't load AngelScript file effects/effects.as"), 1);
}

// A script error is logged whole however long it is (a long path is quoted to its end), and the first
// one is kept, without its level mark, for the start-up's failure message.
TEST_F(ResourceTest, LongScriptErrorsAreLoggedWhole) {
    // A 1500-character name for a file that does not exist, so the only log line is the load error
    // carrying the whole name.
    const std::string name = "effects/" + std::string(1500, 'x') + ".as";
    // Assigned to `m_resources` so that `TearDown` releases it.
    m_resources = new CFResource(name.c_str());
    const std::string line = "Resource: Can't load AngelScript file " + name;
    EXPECT_EQ(CountLog("[E] " + line), 1);
    // The kept error starts with the text after "[E] ".
    EXPECT_EQ(m_resources->GetFirstError().rfind(line, 0), 0u);
}

TEST_F(ScriptCacheTest, BrokenScriptIsNeverCachedNorRun) {
    CFResource* res = Make("r.CreateModule(\"good\");");
    ASSERT_TRUE(FileExists(Cache()));
    OsFileTime goodCache = TimeOf(Cache());

    // The undefined call fails compilation, so even the earlier `CreateModule` never runs.
    res = Make("r.CreateModule(\"bad\"); undefinedThing();");
    EXPECT_FALSE(res->WasScriptRun());
    EXPECT_EQ(res->FindModule("bad"), nullptr) << "nothing of a broken script runs";
    EXPECT_GE(CountLog("resource ("), 1) << "the compiler's messages are logged";
    EXPECT_EQ(CountLog("has errors"), 1);
    OsFileTime script = TimeOf(Script());
    // The test allows the old cache to have been removed. If it exists, it must still carry the
    // good script's time.
    if (FileExists(Cache())) {
        EXPECT_NE(TimeOf(Cache()), script) << "a broken script is never stamped into the cache";
        EXPECT_EQ(TimeOf(Cache()), goodCache);
    }
    // The cache never received the broken script's time, so every later start compiles again and
    // fails again.
    res = Open(); // the next start compiles again
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_FALSE(res->WasScriptRun());
}

TEST_F(ScriptCacheTest, ACacheThatStopsTheProgramIsNotTriedAgain) {
    // Runs one start in a child process; its exit code says whether the script ran, a signal that it died.
    auto startInChild = [this](const char* what) {
        pid_t child = ::fork();
        if (child == 0) {
            ::alarm(60); // a start that hangs counts as one that died
            CFResource* res = new CFResource(Script().c_str());
            ::_exit(res->WasScriptRun() ? 0 : 3);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child) << what;
        return status;
    };
    Make(FIVE_OBJECTS);
    // The good cache is written and its manager released before its bytes are copied.
    Drop();
    std::vector<std::uint8_t> good = ReadBinaryFile(Cache());
    OsFileTime stamp = TimeOf(Script());
    const std::size_t header = 16;
    // Damage one byte after another behind a correct header and checksum, until the library kills a start.
    bool killed = false;
    for (std::size_t at = header; at < good.size() && !killed; ++at) {
        CFByteStream damaged;
        std::vector<std::uint8_t> body(good.begin() + static_cast<std::ptrdiff_t>(header), good.end());
        // Each pass starts again from the good bytes and flips a single byte at offset `at` with
        // 0xA5.
        body[at - header] ^= 0xA5;
        damaged.Write(body.data(), static_cast<AngelScript::asUINT>(body.size()));
        ASSERT_TRUE(damaged.SaveFile(Cache().c_str()));
        // Giving the cache the script's time makes the child trust it instead of compiling.
        ASSERT_TRUE(SetFileLastWriteTime(Cache(), stamp));
        int status = startInChild("damaged cache");
        // A signal, or any exit code other than 0 or 3, counts as a start the library stopped.
        killed = !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3);
    }
    ASSERT_TRUE(killed) << "no damaged cache stopped the program";
    EXPECT_TRUE(FileExists(CFResource::CacheMarkerFor(Cache()))) << "the dead start left its marker";

    // This start finds the marker, discards the cache, compiles, and exits with 0. It also removes
    // the marker.
    int status = startInChild("the next start");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(FileExists(CFResource::CacheMarkerFor(Cache())));
    // The parent's start uses the cache the child wrote, without compiling.
    CFResource* res = Open(); // and the cache that start wrote is sound
    EXPECT_FALSE(res->WasScriptCompiled());
    EXPECT_TRUE(res->WasScriptRun());
}

TEST_F(ScriptCacheTest, MarkerOfAStartThatDiedDiscardsTheCache) {
    Make("r.CreateModule(\"m\");");
    std::string marker = CFResource::CacheMarkerFor(Cache());
    // The marker name is the cache path plus ".loading".
    EXPECT_EQ(marker, "effects/effects.bc.loading");
    EXPECT_FALSE(FileExists(marker)) << "a start that lived removes its marker";
    CFResource* res = Open();
    ASSERT_FALSE(res->WasScriptCompiled());
    EXPECT_FALSE(FileExists(marker));

    // An empty marker file stands for a start that died while running the cache.
    m_host.Folder().Write(marker, std::string());
    res = Open();
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_TRUE(res->WasScriptRun());
    EXPECT_EQ(CountLog("The last start ended while running the compiled script effects/effects.bc"), 1);
    EXPECT_FALSE(FileExists(marker));
    res = Open();
    EXPECT_FALSE(res->WasScriptCompiled()) << "the fresh cache is trusted again";
}

TEST_F(ScriptCacheTest, CacheThatDoesNotRunToItsEndIsCompiledAgain) {
    // A cache whose code stops with an exception, stamped with the time of a sound script.
    Make("r.CreateModule(\"early\"); int zero = 0; r.CreateEffect(\"e\", 1 / zero, 1);");
    OsFileTime stamp = TimeOf(Cache());
    Drop();
    m_host.Folder().Write("effects/effects.as", "void LoadAnimations(CFResource@ r) { r.CreateModule(\"good\"); }");
    // The good script gets the cache's time, so the throwing cache looks current and is run first.
    ASSERT_TRUE(SetFileLastWriteTime(Script(), stamp));
    // Clearing the log keeps the first run's exception out of the counts.
    m_host->GetLog().ClearLines();
    CFResource* res = Open();
    EXPECT_EQ(CountLog("Script exception"), 1);
    EXPECT_EQ(CountLog("is unusable"), 1);
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_TRUE(res->WasScriptRun());
    // "early", declared by the cache before it threw, is discarded, leaving only "good".
    ASSERT_EQ(res->GetModules().size(), 1u) << "nothing the cache declared is kept";
    EXPECT_NE(res->FindModule("good"), nullptr);
    res = Open();
    EXPECT_FALSE(res->WasScriptCompiled());
    EXPECT_NE(res->FindModule("good"), nullptr);
}

TEST_F(ScriptCacheTest, ScriptOrCacheThatIsNoFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        bool fifo; // else a sparse 3 GB file
        const char* file;
        const char* log;
    } cases[] = {
        {"huge script", false, "effects/effects.as",
         "Can't load AngelScript file effects/effects.as (3221225472 bytes"},
        {"script is a FIFO", true, "effects/effects.as",
         "Can't load AngelScript file effects/effects.as (not a regular file)"},
        {"cache is a FIFO", true, "effects/effects.bc", "Compiled script effects/effects.bc is unusable"},
        {"huge cache", false, "effects/effects.bc", "Compiled script effects/effects.bc is unusable"},
    };
    for (const Case& c : cases) {
        // Both files are removed so that each case has only its one special file. For the cache
        // cases, this means there is no script to fall back to.
        Drop();
        RemoveFile(Script());
        RemoveFile(Cache());
        if (c.fifo) {
            m_host.Folder().MakeFifo(c.file);
        } else {
            m_host.Folder().WriteSparse(c.file, 3ULL * 1024 * 1024 * 1024);
        }
        m_host->GetLog().ClearLines();
        CFResource* res = Open();
        EXPECT_FALSE(res->WasScriptRun()) << c.name;
        EXPECT_EQ(CountLog(c.log), 1) << c.name;
    }
}

TEST_F(ScriptCacheTest, DamagedCacheIsDiscardedAndTheScriptCompiled) {
    Make("r.CreateModule(\"m\");");
    OsFileTime stamp = TimeOf(Script());
    // Garbage stamped with the script's time looks current, so only reading it can reject it.
    m_host.Folder().Write("effects/effects.bc", std::string("not byte code at all"));
    SetFileLastWriteTime(Cache(), stamp);
    CFResource* res = Open();
    EXPECT_TRUE(res->WasScriptCompiled());
    EXPECT_TRUE(res->WasScriptRun());
    EXPECT_NE(res->FindModule("m"), nullptr);
    EXPECT_EQ(CountLog("is unusable"), 1);
    // A damaged cache with no script left: nothing runs, and nothing reads past the bytes.
    m_host.Folder().Write("effects/effects.bc", std::string("\x01\x02\x03", 3));
    RemoveFile(Script());
    res = Open();
    EXPECT_FALSE(res->WasScriptRun());
}

} // namespace

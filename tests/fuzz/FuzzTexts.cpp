// Fuzz target: the UTF-16 text file. The numbered lines it yields and the text variables bound to them
// must stay within what the file holds.
#include "tests/fuzz/FuzzTargets.h"

#include "engine/assets/CFResource.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const TEXT_FILE = "data/texts/texts.txt";
// No script: the manager starts empty and only the text file is read.
const char* const NO_SCRIPT = "texts/none.as";
constexpr int BOUND_LINES = 8;
// The largest text number a line can carry ("$NNNNN").
constexpr std::size_t MAX_TEXT_LINES = 100000;

} // namespace

int FuzzTextTable(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(TEXT_FILE, data, size);
    CFResource* resources = new CFResource(NO_SCRIPT);
    resources->AddTextFileNamed(TEXT_FILE);
    const std::vector<std::wstring>& lines = resources->GetTextLines();
    FUZZ_CHECK(lines.size() <= MAX_TEXT_LINES);
    std::size_t characters = 0;
    for (const std::wstring& line : lines) {
        characters += line.size();
    }
    FUZZ_CHECK(characters <= size / 2);
    // A second file is refused while the first one's lines are held.
    std::size_t held = lines.size();
    resources->AddTextFileNamed(TEXT_FILE);
    FUZZ_CHECK(resources->GetTextLines().size() == held);
    for (int line = -1; line < BOUND_LINES; ++line) {
        resources->AddText(nullptr, 0, line, 0, 0, 0);
    }
    for (int i = 0; i <= BOUND_LINES; ++i) {
        const CFTextEntry* entry = resources->GetTextEntry(i);
        FUZZ_CHECK(entry != nullptr);
        int line = i - 1;
        if (line >= 0 && static_cast<std::size_t>(line) < held) {
            FUZZ_CHECK(entry->text == resources->GetTextLines()[static_cast<std::size_t>(line)]);
        } else {
            FUZZ_CHECK(entry->text.empty());
        }
    }
    resources->Release();
    return 0;
}

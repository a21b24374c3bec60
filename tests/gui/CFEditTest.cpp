// The edit box: which keys it takes and how they change the text and the caret, that every key lands in
// the text table under its key, and a key without a text entry.
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/gui/CFEdit.h"
#include "tests/gui/GuiFixture.h"

namespace {

class EditTest : public GuiFixture {
protected:
    void SetUp() override { Start(R"(r.AddText("player_name", -1, 0, 0, 0, 0);)"); }
    // One key per frame, pressed and let go.
    void Type(const std::vector<int>& keys) {
        for (int key : keys) {
            Host()->KeyDown(key);
            Host()->RunFrames(1);
            Host()->KeyUp(key);
        }
    }
    std::string Shown() { return WideToString(Resources()->GetText("player_name")); }
};

TEST_F(EditTest, KeysEditTheTextAtTheCaret) {
    const int left = HOST_KEY_LEFT;
    struct Case {
        const char* name;
        const char* start;
        int maxLength;
        std::vector<int> keys;
        const char* text;
        int caret;
    } cases[] = {
        {"a ninth character past a maximum of 8", "ABCDEFGH", 8, {'Z'}, "ABCDEFGH", 8},
        {"the eighth character still fits", "ABCDEFG", 8, {'Z'}, "ABCDEFGZ", 8},
        {"Backspace at the start", "AB", 8, {left, left, HOST_KEY_BACKSPACE}, "AB", 0},
        {"Backspace in the middle", "ABC", 8, {left, HOST_KEY_BACKSPACE}, "AC", 1},
        {"Delete at the end", "AB", 8, {HOST_KEY_DELETE}, "AB", 2},
        {"Delete in the middle", "ABC", 8, {left, left, HOST_KEY_DELETE}, "AC", 1},
        {"insert in the middle", "ABCD", 8, {left, left, 'X'}, "ABXCD", 3},
        {"the caret stays inside the text", "AB", 8, {HOST_KEY_RIGHT, left, left, left}, "AB", 0},
        {"punctuation is ignored", "AB", 8, {HOST_KEY_PERIOD, 0xBC, 0xBD, 0xBA, HOST_KEY_ENTER}, "AB", 2},
        // Key codes name keys, not characters: the letter keys give capitals whatever the shift state.
        {"letters arrive as capitals", "", 8, {'H', 'I', HOST_KEY_SPACE, '4', '2'}, "HI 42", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFEdit edit(Resources());
        edit.SetTextKey("player_name");
        edit.SetMaxLength(c.maxLength);
        edit.SetText(c.start);
        Controller()->AddObject(&edit);
        Type(c.keys);
        EXPECT_EQ(std::string(edit.GetText()), c.text);
        EXPECT_EQ(edit.GetCaret(), c.caret);
        EXPECT_EQ(Shown(), c.text) << "the text table shows every key's result";
        Controller()->RemoveAll();
    }
}

TEST_F(EditTest, SetTextKeyTakesTheKeysText) {
    Resources()->SetText("player_name", "MERLIN");
    CFEdit edit(Resources());
    edit.SetTextKey("player_name");
    EXPECT_EQ(std::string(edit.GetText()), "MERLIN");
    EXPECT_EQ(edit.GetCaret(), 6);
}

// A key without a text entry: one line, and what is typed stays in the edit box.
TEST_F(EditTest, KeyWithoutTextEntryKeepsTheTypedText) {
    CFEdit edit(Resources());
    edit.SetText("AB");
    edit.SetTextKey("no_such_key");
    EXPECT_EQ(std::string(edit.GetText()), "AB");
    EXPECT_EQ(edit.GetCaret(), 2);
    Controller()->AddObject(&edit);
    Type({'C', 'D'});
    EXPECT_EQ(std::string(edit.GetText()), "ABCD");
    EXPECT_EQ(CountLog("[E] Edit: no text entry no_such_key"), 1);
    EXPECT_EQ(Resources()->GetText("no_such_key"), nullptr);
}

} // namespace

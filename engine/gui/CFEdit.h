// A one-line text entry (the new player's name): every frame it reads the key pressed in that frame and
// edits its text at the caret, then writes the text into the text table under its key, so that an
// animation showing that text entry shows what was typed. It draws nothing itself; its owner places a
// caret from GetCaret.
#pragma once

#include <string>

#include "engine/gui/CFObject.h"

class CFEdit : public CFObject {
public:
    // Its text goes to the text table of resource (the screen's resource manager).
    explicit CFEdit(CFResource* resource);
    ~CFEdit() override;

    // Binds the text table's key: the text becomes the key's current text and the caret goes to its end.
    // A key without a text entry is reported once and the edit box keeps the text it has.
    void SetTextKey(const char* key);
    // Replaces the text (null is empty), puts the caret at its end and writes it to the key's entry.
    void SetText(const char* text);
    // The number of characters typing may reach (10 unless set).
    void SetMaxLength(int length) { m_maxLength = length; }
    // The insertion index, 0 .. text length.
    int GetCaret() const { return m_caret; }
    // The edit box's own copy of the text, kept even when the key has no text entry.
    const char* GetText() const { return m_text.c_str(); }

private:
    void OnUpdate(float dt);
    // Writes the text to the key's entry (none before a key is bound); a missing entry is reported once
    // per key.
    void Publish();
    CFResource* Resources();
    void ReportMissingKey();

    std::string m_key;
    std::string m_text;
    int m_lastKey = 0;
    int m_caret = 0;
    int m_maxLength = 10;
    Hge* m_hge;
    u8 m_missingKeyLogged = 0;
};

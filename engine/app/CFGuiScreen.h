// A dialog screen laid out by one module of the resource script: the module's effect "main" is the body,
// and its buttons ("bt_"), check boxes ("cb_") and sliders ("sl_") are found by name. It plays "show"
// when it opens and "hide" when it closes, takes the mouse only once "show" has ended, and reports the
// standard button that closed it (1 yes, 2 no, 3 ok, 4 cancel) as its screen result. Every button clicks
// with the shared click sound ("snd_button" of module "Common").
#pragma once

#include <string>
#include <vector>

#include "engine/app/CFScreen.h"
#include "engine/gui/CFDialog.h"

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFCheckBox;
class CFObject;
class CFResource;
class CFSlider;

class CFGuiScreen : public CFScreen {
public:
    static constexpr int STATE_BUILT = 0;
    static constexpr int STATE_SHOWING = 1; // "show" playing, input off
    static constexpr int STATE_SHOWN = 2;   // input on
    static constexpr int STATE_HIDING = 3;  // "hide" playing
    static constexpr int STATE_HIDDEN = 4;  // input off
    static constexpr int STATE_CLOSING = 5; // "hide" playing, then the dialog finishes
    static constexpr int STATE_FINISHED = 6;

    static constexpr int RESULT_YES = CFDialog::RESULT_YES;
    static constexpr int RESULT_NO = CFDialog::RESULT_NO;
    static constexpr int RESULT_OK = CFDialog::RESULT_OK;
    static constexpr int RESULT_CANCEL = CFDialog::RESULT_CANCEL;

    CFGuiScreen();
    // Its dialog empties the widget root and deletes the buttons, check boxes, sliders, the body and the
    // layer; then the screen base deletes the child dialogs.
    ~CFGuiScreen() override;

    // The resource manager the dialog is built from (the engine's when none is given).
    void SetResource(CFResource* resource);
    CFResource* GetResource() const { return m_resource; }

    // Builds the dialog from module (which also becomes its name): the body from effect "main", and the
    // widgets either from the module's own "bt_"/"cb_"/"sl_" effects or, with fromMain, from the body's
    // child animations of those names. Input stays off until "show" has ended. Called once.
    void Build(const char* module, bool fromMain);

    // Plays "show" on the body; input goes on when it ends.
    void Show();
    // Plays "hide" on the body; input goes off when it ends, the dialog stays open.
    void Hide();
    // Closes with input off at once, so nothing more is clicked: atOnce finishes now, otherwise "hide"
    // plays first. The screen nextScreen (-1 none) is requested when the dialog finishes.
    void Close(int nextScreen, bool atOnce);
    // Sets the closed flag (the parent files the result and deletes the dialog) and requests the next
    // screen. A dialog its owner drives (ShowMessage) finishes in its own next Update instead, where the
    // owner sees it.
    void Finish();
    // Makes "bt_ok", "bt_yes", "bt_no" and "bt_cancel" close the dialog with the results 3, 1, 2 and 4;
    // other buttons are left to the owner. A dialog without any of them could never close: it is
    // reported and finishes at once.
    void SetupStandardButtons(int nextScreen, bool atOnce);
    // A standard button's click: its tag becomes the result, and the dialog closes.
    void OnButtonClick(CFObject* sender, int button);

    // Set the text entries "<name>_title" and "<name>_prompt" that the module's animations show.
    void SetTitle(const wchar_t* text);
    void SetPrompt(const wchar_t* text);

    // Opens dialog (owned by this screen from now on) as a modal child: this screen goes inactive until
    // no child is active, and the dialog shows.
    void ShowModal(CFGuiScreen* dialog);
    // Builds a dialog from module's body with its standard buttons and opens it with ShowModal.
    //
    // The owner drives the returned dialog: it calls the dialog's Update and Render once every frame
    // (from its own update and render, after its screen base has run), and right after each Update it
    // tests IsClosed: once that is true the owner forgets the pointer and never touches the dialog
    // again, because its screen base deletes the dialog in its next update. The dialog only closes
    // inside that Update, so the owner always sees it close before it is freed.
    CFGuiScreen* ShowMessage(const char* module);
    CFGuiScreen* ShowMessage(const char* module, const wchar_t* title);
    CFGuiScreen* ShowMessage(const char* module, const wchar_t* title, const wchar_t* prompt);

    // The screen base (unless its parent's walk ran it already in this frame), the layer, then the states
    // (dt in seconds).
    virtual void Update(float dt);
    // The screen base (unless it already ran in this frame), then the layer.
    virtual void Render();

    // One of the STATE_ values.
    int GetState() const;
    CFAnimation* GetMainAnimation() const { return m_dialog.GetLayout(); }
    CFAnimationLayer* GetLayer() const { return m_dialog.GetLayer(); }
    const std::vector<CFButton*>& GetButtons() const { return m_buttons; }
    const std::vector<CFSlider*>& GetSliders() const { return m_sliders; }
    const std::vector<CFCheckBox*>& GetCheckBoxes() const { return m_checkBoxes; }

private:
    // The engine's resource manager when none was given.
    CFResource* Resources();
    void AddWidget(CFAnimation* visual, const char* module, const std::string& effect);
    // Stops the body before a part plays on it; a dialog without a body is reported once.
    void StopMain(const char* part);
    void SetTextVariable(const char* suffix, const wchar_t* text);

    CFResource* m_resource = nullptr;
    // The body, its layer and the widgets (owned there); the lists below only point at them.
    CFDialog m_dialog;
    std::vector<CFButton*> m_buttons;
    std::vector<CFSlider*> m_sliders;
    std::vector<CFCheckBox*> m_checkBoxes;
    u8 m_builtFromMain = 0;
    int m_nextScreen = -1;
    u8 m_closeAtOnce = 0;
    u8 m_standardButtonsSet = 0;
    // Opened by ShowMessage: closes only inside its own Update.
    u8 m_ownerDriven = 0;
    u8 m_inOwnUpdate = 0;
    u8 m_finishPending = 0;
    u8 m_noBodyLogged = 0;
    u8 m_missingChildLogged = 0;
};

// Runeweave 2: the resource script. It declares, through the resource manager, every module the game
// loads: their textures and sprites, fonts, texts, sounds and effects (animations). The game finds all of
// it by name and by position (object indices, the n-th substitution of an object, text keys), so those
// are part of the program's contract: see the comment above each module for what the code expects.
//
// Units: positions in logical pixels relative to the instance position, scales in per cent, angles in
// degrees, durations in milliseconds for all frames of an effect together. A sprite key's colour
// multiplies the picture (white shows it unchanged); with the blend flag 1 the colour is added instead.
//
// Modules are written in the order the screens appear.

// ---------------------------------------------------------------------------------------------------
// Indices shared by every module.

int FONT_BODY;
int FONT_TITLE;

int TEXT_NONE = -1;
int SPRITE_NONE = -1;
int KEY_HOLD = 0;   // take the key as it is
int KEY_TWEEN = 1;  // interpolate towards the next frame's key

// The script counts the entries of the kinds whose Add method returns no index.
int g_textCount = 0;
int g_sampleCount = 0;

// Binds a text key to line `line` of the text file; returns the text entry's index for frame keys.
int AddTextEntry(CFResource@ r, string@ key, int font, int line, int alignment)
{
    r.AddText(key, font, line, 0, 0, alignment);
    return g_textCount++;
}

// Loads a sample now; returns the sample entry's index for sound keys.
int AddSample(CFResource@ r, string@ name, string@ file)
{
    r.AddSound(name, file);
    return g_sampleCount++;
}

// Text alignment of AddText.
int ALIGN_CENTER = 0;
int ALIGN_RIGHT = 1;
int ALIGN_LEFT = -1;

// ---------------------------------------------------------------------------------------------------
// Small shapes used throughout.

// One sprite key: the picture at (x, y), placed by its hot spot, white (unchanged), full size.
void Pic(CFResource@ r, int sprite, int alpha, float x, float y, float hotX, float hotY, int depth, int keyType)
{
    r.AddFrameGfx(TEXT_NONE, sprite, alpha, 255, 255, 255, x, y, 100, 100, 0, hotX, hotY, keyType, depth, 0);
}

// One sprite key with a scale in per cent.
void PicScaled(CFResource@ r, int sprite, int alpha, float x, float y, float scale, float hotX, float hotY,
               int depth, int keyType)
{
    r.AddFrameGfx(TEXT_NONE, sprite, alpha, 255, 255, 255, x, y, scale, scale, 0, hotX, hotY, keyType, depth, 0);
}

// One text key: text entry `text` at (x, y) in the colour (r, g, b).
void Text(CFResource@ r, int text, int alpha, int red, int green, int blue, float x, float y, int depth,
          int keyType)
{
    r.AddFrameGfx(text, SPRITE_NONE, alpha, red, green, blue, x, y, 100, 100, 0, 0, 0, keyType, depth, 0);
}

// An empty key: draws nothing this frame.
void Nothing(CFResource@ r, int depth)
{
    r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, depth, 0);
}

// A sound object whose first key starts the sample; every later frame is silent.
void SoundOnFirstFrame(CFResource@ r, string@ name, int sample, int volume, int frames)
{
    r.CreateObjectSfx(name, 0);
    r.AddFrameSfx(sample, volume, 1);
    for (int f = 1; f < frames; f++)
        r.AddFrameSfx(sample, 0, 0);
}

// Cuts `count` frames of w x h from a sheet texture laid out in `columns` columns; returns the first
// sprite's index (the others follow it).
int SheetSprites(CFResource@ r, string@ name, int texture, float w, float h, int columns, int count)
{
    int first = -1;
    for (int i = 0; i < count; i++)
    {
        int column = i % columns;
        int row = i / columns;
        int sprite = r.AddSprite(name + "_" + i, texture, column * w, row * h, w, h);
        if (first < 0)
            first = sprite;
    }
    return first;
}

// A still picture: one object, one frame, the sprite's hot spot at the instance position.
void StillPicture(CFResource@ r, string@ effect, int sprite, float hotX, float hotY, int depth)
{
    r.CreateEffect(effect, 1, 100);
    r.CreateObjectGfx("picture", 0);
    Pic(r, sprite, 255, 0, 0, hotX, hotY, depth, KEY_HOLD);
}

// A picture that fades: parts "show" (fade in) and "hide" (fade out), `steps` frames each, over
// `ms` milliseconds per part. Waited for by its owner, so it has no modifiers.
void FadePicture(CFResource@ r, string@ effect, int sprite, float hotX, float hotY, int depth, int steps, int ms)
{
    r.CreateEffect(effect, steps * 2, ms * 2);
    r.CreateObjectGfx("picture", 0);
    for (int f = 0; f < steps; f++)
        Pic(r, sprite, 255 * f / (steps - 1), 0, 0, hotX, hotY, depth, KEY_HOLD);
    for (int f = 0; f < steps; f++)
        Pic(r, sprite, 255 - 255 * f / (steps - 1), 0, 0, hotX, hotY, depth, KEY_HOLD);
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, steps * 2 - 1, 0);
}

// Button faces: four frames of one sheet in the order normal, over, down, disabled.
class ButtonFaces
{
    int normal;
    int over;
    int down;
    int disabled;
    float width;
    float height;
}

ButtonFaces@ AddButtonFaces(CFResource@ r, string@ name, string@ file, float w, float h)
{
    int texture = r.AddTexture(name, file);
    ButtonFaces faces;
    faces.normal = SheetSprites(r, name, texture, w, h, 4, 4);
    faces.over = faces.normal + 1;
    faces.down = faces.normal + 2;
    faces.disabled = faces.normal + 3;
    faces.width = w;
    faces.height = h;
    return faces;
}

// The hover glow's alpha at each frame of a button visual: it rises on "enter", stays on "over" and
// after "up", and falls on "leave".
int ButtonGlow(int f)
{
    if (f == 1 || f == 8) return 64;
    if (f == 2 || f == 7 || f == 11) return 128;
    if (f == 3 || f == 6) return 192;
    if (f == 4 || f == 5 || f == 12 || f == 13) return 255;
    return 0;
}

// A button visual with the parts the widgets play: "normal", "enter", "over" (a one-frame hold, replayed
// every frame the pointer rests on it), "leave", "down", "up" and "disabled". Object 0 is the face (the
// widget's rectangle comes from it), object 1 the hover glow, object 2 the label (text entry `label`, or
// none with -1), centred on the instance position.
void ButtonVisual(CFResource@ r, string@ effect, ButtonFaces@ faces, int label, int depth)
{
    // frames: 0 normal | 1-4 enter | 5 over | 6-9 leave | 10 down | 11-13 up | 14 disabled
    int frames = 15;
    r.CreateEffect(effect, frames, frames * 30);
    float hx = faces.width / 2;
    float hy = faces.height / 2;

    r.CreateObjectGfx("face", 0);
    for (int f = 0; f < frames; f++)
    {
        int sprite = faces.normal;
        if (f == 10)
            sprite = faces.down;
        else if (f == 14)
            sprite = faces.disabled;
        Pic(r, sprite, 255, 0, 0, hx, hy, depth, KEY_HOLD);
    }

    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, faces.over, ButtonGlow(f), 0, 0, hx, hy, depth + 1, KEY_HOLD);

    r.CreateObjectGfx("label", 0);
    for (int f = 0; f < frames; f++)
    {
        if (label < 0)
            Nothing(r, depth + 2);
        else if (f == 14)
            Text(r, label, 160, 70, 60, 50, 0, 7, depth + 2, KEY_HOLD);
        else
            Text(r, label, 255, 48, 32, 20, 0, f == 10 ? 8 : 7, depth + 2, KEY_HOLD);
    }

    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 1, 5, 0);
    r.AddNamedPart("over", 5, 5, 0);
    r.AddNamedPart("leave", 6, 9, 0);
    r.AddNamedPart("down", 10, 10, 0);
    r.AddNamedPart("up", 11, 13, 0);
    r.AddNamedPart("disabled", 14, 14, 0);
}

// A check box visual: "off" and "on" (the ticked look), "normal" (as "off"), "disabled", plus the
// button parts so any widget may drive it. Object 0 is the box; the sheet holds six frames: off,
// off+over, on, on+over, off disabled, on disabled.
void CheckBoxVisual(CFResource@ r, string@ effect, int firstSprite, float size, int depth)
{
    // frames: 0 off | 1 on | 2 off+over | 3 on+over | 4 disabled
    r.CreateEffect(effect, 5, 150);
    r.CreateObjectGfx("box", 0);
    // sheet frames: 0 off, 1 off+over, 2 on, 3 on+over, 4 off disabled
    Pic(r, firstSprite + 0, 255, 0, 0, size / 2, size / 2, depth, KEY_HOLD);
    Pic(r, firstSprite + 2, 255, 0, 0, size / 2, size / 2, depth, KEY_HOLD);
    Pic(r, firstSprite + 1, 255, 0, 0, size / 2, size / 2, depth, KEY_HOLD);
    Pic(r, firstSprite + 3, 255, 0, 0, size / 2, size / 2, depth, KEY_HOLD);
    Pic(r, firstSprite + 4, 255, 0, 0, size / 2, size / 2, depth, KEY_HOLD);
    r.AddNamedPart("off", 0, 0, 0);
    r.AddNamedPart("on", 1, 1, 0);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 2, 2, 0);
    r.AddNamedPart("over", 2, 2, 0);
    r.AddNamedPart("leave", 0, 0, 0);
    r.AddNamedPart("down", 1, 1, 0);
    r.AddNamedPart("up", 1, 1, 0);
    r.AddNamedPart("disabled", 4, 4, 0);
}

// A dialog body: the panel grows in and fades in on "show" and fades out on "hide" (both waited for,
// so no modifiers). Object 0 is the panel; the dialog's widgets stand in for further objects.
void DialogBody(CFResource@ r, string@ effect, int panel, float w, float h, int depth)
{
    int steps = 8;
    r.CreateEffect(effect, steps * 2, steps * 2 * 30);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < steps; f++)
        PicScaled(r, panel, 255 * f / (steps - 1), 0, 0, 90 + 10 * f / (steps - 1), w / 2, h / 2, depth, KEY_HOLD);
    for (int f = 0; f < steps; f++)
        Pic(r, panel, 255 - 255 * f / (steps - 1), 0, 0, w / 2, h / 2, depth, KEY_HOLD);
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, steps * 2 - 1, 0);
}

// A slider track: frames 0..steps run from empty to full, and the slider shows the frame of its value.
// Object 0 is the thumb, moving from the groove's left end (-travel) to its right end (+travel); object 1
// is the body, which gives the slider its rectangle; object 2 is the gold fill up to the thumb, a strip
// `fillWidth` wide stretched in x. The mouse parts the slider plays rest on frame 0: the slider puts the
// track back on its value's frame after playing one.
void SliderTrack(CFResource@ r, string@ effect, int body, float bodyW, float bodyH, int thumb, float thumbSize,
                 int fill, float fillWidth, float fillHeight, float travel, int steps, int depth)
{
    int frames = steps + 1;
    r.CreateEffect(effect, frames, frames * 30);
    r.CreateObjectGfx("thumb", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, thumb, 255, -travel + 2 * travel * f / steps, 0, thumbSize / 2, thumbSize / 2, depth + 2, KEY_HOLD);
    r.CreateObjectGfx("body", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, body, 255, 0, 0, bodyW / 2, bodyH / 2, depth, KEY_HOLD);
    r.CreateObjectGfx("fill", 0);
    for (int f = 0; f < frames; f++)
    {
        float scaleX = 100 * (2 * travel * f / steps) / fillWidth;
        r.AddFrameGfx(TEXT_NONE, fill, 255, 255, 255, 255, -travel, 0, scaleX, 100, 0, 0, fillHeight / 2, KEY_HOLD,
                      depth + 1, 0);
    }
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("disabled", 0, 0, 0);
    r.AddNamedPart("enter", 0, 0, 0);
    r.AddNamedPart("leave", 0, 0, 0);
    r.AddNamedPart("over", 0, 0, 0);
    r.AddNamedPart("down", 0, 0, 0);
    r.AddNamedPart("up", 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------------
// Fonts and texts.

void DeclareFontsAndTexts(CFResource@ r)
{
    // The code fetches the body font by its file name.
    FONT_BODY = r.AddFont("DATA/FONTS/font1.hmchst11", "DATA/FONTS/font1.hmchst11");
    FONT_TITLE = r.AddFont("DATA/FONTS/font2.hmchst11", "DATA/FONTS/font2.hmchst11");
    r.AddTextFile("data/texts/texts.txt");
    TEXT_OK = AddTextEntry(r, "common_ok", FONT_BODY, 1, ALIGN_CENTER);
    TEXT_CANCEL = AddTextEntry(r, "common_cancel", FONT_BODY, 2, ALIGN_CENTER);
    TEXT_YES = AddTextEntry(r, "common_yes", FONT_BODY, 3, ALIGN_CENTER);
    TEXT_NO = AddTextEntry(r, "common_no", FONT_BODY, 4, ALIGN_CENTER);
    TEXT_LOADING = AddTextEntry(r, "loading_title", FONT_TITLE, 100, ALIGN_CENTER);
}

int TEXT_OK;
int TEXT_CANCEL;
int TEXT_YES;
int TEXT_NO;
int TEXT_LOADING;

// ---------------------------------------------------------------------------------------------------
// Module "splash_screen": loaded whole before the first screen. The loading screen shows "background"
// (played once) and "loading", whose frame 0..98 is the progress (99 frames, one object).

void ModuleSplashScreen(CFResource@ r)
{
    r.CreateModule("splash_screen");
    int background = r.AddTexture("splash_background", "gfx/splash_screen/background.png");
    int backgroundSprite = r.AddSprite("splash_background", background, 0, 0, 800, 600);
    int bar = r.AddTexture("splash_loading", "gfx/splash_screen/loading.png");
    int firstBar = SheetSprites(r, "splash_loading", bar, 400, 24, 3, 99);

    r.CreateEffect("background", 1, 100);
    r.CreateObjectGfx("sky", 0);
    Pic(r, backgroundSprite, 255, 0, 0, 400, 300, 0, KEY_HOLD);
    r.CreateObjectGfx("title", 0);
    Text(r, TEXT_LOADING, 255, 235, 215, 160, 0, -60, 5, KEY_HOLD);

    r.CreateEffect("loading", 99, 99 * 20);
    r.CreateObjectGfx("bar", 0);
    for (int f = 0; f < 99; f++)
        Pic(r, firstBar + f, 255, 0, 0, 200, 12, 10, KEY_HOLD);
}

// ---------------------------------------------------------------------------------------------------
// Module "cursor": effect "custom" is the game's own pointer, played looping at the pointer position
// (the arrow's tip, its hot spot, at the pointer).

void ModuleCursor(CFResource@ r)
{
    r.CreateModule("cursor");
    int texture = r.AddTexture("cursor", "gfx/cursor/cursor.png");
    int first = SheetSprites(r, "cursor", texture, 32, 32, 8, 8);
    // A looping range shows its last frame only at the instant it wraps, so the first picture closes the
    // loop as a ninth frame and all eight pictures get their time.
    r.CreateEffect("custom", 9, 8 * 90);
    r.CreateObjectGfx("arrow", 0);
    for (int f = 0; f < 9; f++)
        Pic(r, first + f % 8, 255, 0, 0, 5, 5, 1000, KEY_HOLD);
}

// A click sound for widgets: frame 0 starts the sample, frame 1 is silent. Widgets add it as one of
// their visuals and play their mouse parts on it, so it carries every part they play: "down" clicks,
// the others rest on the silent frame. Played whole (as screens do), it clicks once.
void ClickSound(CFResource@ r, string@ effect, int sample)
{
    r.CreateEffect(effect, 2, 200);
    SoundOnFirstFrame(r, "click", sample, 100, 2);
    r.AddNamedPart("down", 0, 1, 0);
    r.AddNamedPart("normal", 1, 1, 0);
    r.AddNamedPart("disabled", 1, 1, 0);
    r.AddNamedPart("enter", 1, 1, 0);
    r.AddNamedPart("leave", 1, 1, 0);
    r.AddNamedPart("over", 1, 1, 0);
    r.AddNamedPart("up", 1, 1, 0);
    r.AddNamedPart("on", 1, 1, 0);
    r.AddNamedPart("off", 1, 1, 0);
}

// ---------------------------------------------------------------------------------------------------
// Module "Common": shared widgets. "snd_button" plays the click of every button (a sound object whose
// first key starts the click sample).

int SAMPLE_CLICK;

void ModuleCommon(CFResource@ r)
{
    r.CreateModule("Common");
    SAMPLE_CLICK = AddSample(r, "click", "sfx/sounds/click.ogg");
    ClickSound(r, "snd_button", SAMPLE_CLICK);

    // Plain button faces and a check box for any screen to lay out; labelled buttons are declared by
    // the screens that use them (ButtonVisual with a text entry).
    @BUTTON_WIDE = AddButtonFaces(r, "button_wide", "gfx/common/button_wide.png", 200, 48);
    @BUTTON_MEDIUM = AddButtonFaces(r, "button_medium", "gfx/common/button_medium.png", 140, 40);
    @BUTTON_SMALL = AddButtonFaces(r, "button_small", "gfx/common/button_small.png", 48, 48);
    ButtonVisual(r, "button_wide", BUTTON_WIDE, TEXT_NONE, 100);
    ButtonVisual(r, "button_medium", BUTTON_MEDIUM, TEXT_NONE, 100);
    ButtonVisual(r, "button_small", BUTTON_SMALL, TEXT_NONE, 100);
    ButtonVisual(r, "button_ok", BUTTON_MEDIUM, TEXT_OK, 100);
    ButtonVisual(r, "button_cancel", BUTTON_MEDIUM, TEXT_CANCEL, 100);
    ButtonVisual(r, "button_yes", BUTTON_MEDIUM, TEXT_YES, 100);
    ButtonVisual(r, "button_no", BUTTON_MEDIUM, TEXT_NO, 100);

    int boxTexture = r.AddTexture("checkbox", "gfx/common/checkbox.png");
    CHECKBOX_FIRST = SheetSprites(r, "checkbox", boxTexture, 32, 32, 6, 6);
    CheckBoxVisual(r, "checkbox", CHECKBOX_FIRST, 32, 100);

    int dialogTexture = r.AddTexture("dialog", "gfx/common/dialog.png");
    DIALOG_PANEL = r.AddSprite("dialog", dialogTexture, 0, 0, 480, 320);
    DialogBody(r, "dialog", DIALOG_PANEL, 480, 320, 50);

    // The shared slider: ten steps along a 224-pixel groove.
    int sliderTexture = r.AddTexture("slider", "gfx/common/slider.png");
    int sliderBody = r.AddSprite("slider_body", sliderTexture, 0, 0, 256, 32);
    int sliderThumb = r.AddSprite("slider_thumb", sliderTexture, 256, 0, 32, 32);
    int sliderFill = r.AddSprite("slider_fill", sliderTexture, 288, 10, 8, 12);
    SliderTrack(r, "slider_track", sliderBody, 256, 32, sliderThumb, 32, sliderFill, 8, 12, 112, 10, 100);
}

ButtonFaces@ BUTTON_WIDE;
ButtonFaces@ BUTTON_MEDIUM;
ButtonFaces@ BUTTON_SMALL;
int CHECKBOX_FIRST;
int DIALOG_PANEL;

// ---------------------------------------------------------------------------------------------------
// Module "Tooltips": one effect per widget that has a tooltip, named after the widget; played once at
// the tooltip position. Screens add their tooltips here.

int TOOLTIP_PANEL;

void ModuleTooltips(CFResource@ r)
{
    r.CreateModule("Tooltips");
    int texture = r.AddTexture("tooltip", "gfx/tooltips/tooltip.png");
    TOOLTIP_PANEL = r.AddSprite("tooltip", texture, 0, 0, 220, 60);
}

// A tooltip: the parchment slip fades in below-right of the tooltip position with the text on it.
void Tooltip(CFResource@ r, string@ effect, int text)
{
    r.CreateEffect(effect, 6, 180);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 6; f++)
        Pic(r, TOOLTIP_PANEL, 255 * f / 5, 0, 0, 0, 0, 2000, KEY_HOLD);
    r.CreateObjectGfx("text", 0);
    for (int f = 0; f < 6; f++)
        Text(r, text, 255 * f / 5, 48, 32, 20, 110, 36, 2001, KEY_HOLD);
}

// ---------------------------------------------------------------------------------------------------

void LoadAnimations(CFResource@ r)
{
    DeclareFontsAndTexts(r);
    ModuleSplashScreen(r);
    ModuleCursor(r);
    ModuleCommon(r);
    ModuleTooltips(r);
}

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
    return AddSpacedTextEntry(r, key, font, line, 0, alignment);
}

// The same with `spacing` pixels added between the letters (negative: closer).
int AddSpacedTextEntry(CFResource@ r, string@ key, int font, int line, int spacing, int alignment)
{
    r.AddText(key, font, line, 0, spacing, alignment);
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

// Each picture file is one texture entry: the first declaration of a file makes it, every later one
// (another module showing the same picture) gets that entry back, so the loading screen reads the file once.
class DeclaredTexture
{
    string@ file;
    int texture;
    DeclaredTexture@ next;
}
DeclaredTexture@ DECLARED_TEXTURES;

int TextureOf(CFResource@ r, string@ name, string@ file)
{
    for (DeclaredTexture@ d = DECLARED_TEXTURES; d !is null; @d = d.next)
    {
        if (d.file == file) return d.texture;
    }
    DeclaredTexture d;
    @d.file = file;
    d.texture = r.AddTexture(name, file);
    @d.next = DECLARED_TEXTURES;
    @DECLARED_TEXTURES = d;
    return d.texture;
}

// The bonus games' pieces share one sheet (content/art/BonusGames.art) so the loading screen reads them
// in one go: cells of 68 x 68, six to a row, each piece at (2, 2) in its cell with clear gutter around it.
int BonusPiece(CFResource@ r, string@ name, int cell, float w, float h)
{
    int texture = TextureOf(r, "bonus_pieces", "gfx/bonus/pieces.png");
    return r.AddSprite(name, texture, (cell % 6) * 68 + 2, (cell / 6) * 68 + 2, w, h);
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
    int texture = TextureOf(r, name, file);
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
// none with -1), centred on the instance position, its baseline 5 px below it so that a letter's
// descender keeps clear of the face's frame.
void ButtonVisual(CFResource@ r, string@ effect, ButtonFaces@ faces, int label, int depth)
{
    ButtonVisualAt(r, effect, faces, label, depth, 0, 0);
}

// ButtonVisual centred on (x, y) instead: several buttons standing in for one object of a layout share
// its anchor, so each carries its own place.
void ButtonVisualAt(CFResource@ r, string@ effect, ButtonFaces@ faces, int label, int depth, float x, float y)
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
        Pic(r, sprite, 255, x, y, hx, hy, depth, KEY_HOLD);
    }

    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, faces.over, ButtonGlow(f), x, y, hx, hy, depth + 1, KEY_HOLD);

    r.CreateObjectGfx("label", 0);
    for (int f = 0; f < frames; f++)
    {
        if (label < 0)
            Nothing(r, depth + 2);
        else if (f == 14)
            Text(r, label, 160, 70, 60, 50, x, y + 5, depth + 2, KEY_HOLD);
        else
            Text(r, label, 255, 48, 32, 20, x, y + 5, depth + 2, KEY_HOLD);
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
    r.CreateEffect(effect, DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogPanelObject(r, panel, w, h, depth);
    DialogParts(r);
}

// The frames of every dialog body: "show" fades in over DIALOG_STEPS frames, "hide" fades out.
int DIALOG_STEPS = 8;

// The dialog's alpha at frame f of its body.
int DialogAlpha(int f)
{
    if (f < DIALOG_STEPS)
        return 255 * f / (DIALOG_STEPS - 1);
    return 255 - 255 * (f - DIALOG_STEPS) / (DIALOG_STEPS - 1);
}

// The panel object of a dialog body: it grows in on "show" and fades out on "hide".
void DialogPanelObject(CFResource@ r, int panel, float w, float h, int depth)
{
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < DIALOG_STEPS; f++)
        PicScaled(r, panel, DialogAlpha(f), 0, 0, 90 + 10 * f / (DIALOG_STEPS - 1), w / 2, h / 2, depth, KEY_HOLD);
    for (int f = DIALOG_STEPS; f < DIALOG_STEPS * 2; f++)
        Pic(r, panel, DialogAlpha(f), 0, 0, w / 2, h / 2, depth, KEY_HOLD);
}

// A text object of a dialog body at (x, y) in ink, fading with the panel.
void DialogText(CFResource@ r, string@ name, int text, float x, float y, int depth)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Text(r, text, DialogAlpha(f), 48, 32, 20, x, y, depth, KEY_HOLD);
}

// A picture object of a dialog body at (x, y), fading with the panel.
void DialogPicture(CFResource@ r, string@ name, int sprite, float x, float y, float hotX, float hotY, int depth)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Pic(r, sprite, DialogAlpha(f), x, y, hotX, hotY, depth, KEY_HOLD);
}

// An object of a dialog body standing in for (module, effect) at (x, y).
void DialogChild(CFResource@ r, string@ name, string@ module, string@ effect, float x, float y, int depth)
{
    AnchoredChild(r, name, module, effect, x, y, depth, DIALOG_STEPS * 2);
}

// An object of a dialog body that draws nothing (a place the code's object numbers skip).
void DialogGap(CFResource@ r, string@ name)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Nothing(r, 0);
}

void DialogParts(CFResource@ r)
{
    r.AddNamedPart("show", 0, DIALOG_STEPS - 1, 0);
    r.AddNamedPart("hide", DIALOG_STEPS, DIALOG_STEPS * 2 - 1, 0);
}


// An anchor key: no picture, fully opaque, so the child standing in for the object is placed at (x, y)
// and keeps its own alpha.
void Anchor(CFResource@ r, float x, float y, int depth)
{
    r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, 255, 255, 255, 255, x, y, 100, 100, 0, 0, 0, KEY_HOLD, depth, 0);
}

// An object standing in for (module, effect), held at (x, y) for `frames` frames.
void AnchoredChild(CFResource@ r, string@ name, string@ module, string@ effect, float x, float y, int depth,
                   int frames)
{
    r.CreateObjectGfx(name, 0);
    r.SubstituteAnimation(module, effect);
    for (int f = 0; f < frames; f++)
        Anchor(r, x, y, depth);
}

// A looping item picture: the sprite breathes (scale 100 -> 108 -> 100) over 8 frames.
void BreathingItem(CFResource@ r, string@ effect, int sprite, int depth)
{
    r.CreateEffect(effect, 8, 960);
    r.CreateObjectGfx("item", 0);
    for (int f = 0; f < 8; f++)
        PicScaled(r, sprite, 255, 0, 0, 100 + (f < 4 ? f : 8 - f) * 2, 24, 24, depth, KEY_TWEEN);
}

// Appends `steps` frames of a sprite fading from alpha a0 to a1 and scaling from s0 to s1 per cent.
void FadeKeys(CFResource@ r, int sprite, int steps, int a0, int a1, float s0, float s1, int depth)
{
    for (int f = 0; f < steps; f++)
    {
        float t = 1;
        if (steps > 1)
            t = float(f) / (steps - 1);
        PicScaled(r, sprite, int(a0 + (a1 - a0) * t), 0, 0, s0 + (s1 - s0) * t, 24, 24, depth, KEY_HOLD);
    }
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
    int background = TextureOf(r, "splash_background", "gfx/splash_screen/background.png");
    int backgroundSprite = r.AddSprite("splash_background", background, 0, 0, 800, 600);
    int bar = TextureOf(r, "splash_loading", "gfx/splash_screen/loading.png");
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

int CURSOR_FIRST;

void ModuleCursor(CFResource@ r)
{
    r.CreateModule("cursor");
    int texture = TextureOf(r, "cursor", "gfx/cursor/cursor.png");
    int first = SheetSprites(r, "cursor", texture, 32, 32, 8, 8);
    CURSOR_FIRST = first;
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
    r.AddNamedPart("selected", 1, 1, 0);
    r.AddNamedPart("finished", 1, 1, 0);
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
    // Medium height, 20 px longer: for labels too long to keep clear of a medium face's studs.
    @BUTTON_LONG = AddButtonFaces(r, "button_long", "gfx/common/button_long.png", 160, 40);
    @BUTTON_SMALL = AddButtonFaces(r, "button_small", "gfx/common/button_small.png", 48, 48);
    ButtonVisual(r, "button_wide", BUTTON_WIDE, TEXT_NONE, 100);
    ButtonVisual(r, "button_medium", BUTTON_MEDIUM, TEXT_NONE, 100);
    ButtonVisual(r, "button_small", BUTTON_SMALL, TEXT_NONE, 100);
    ButtonVisual(r, "button_ok", BUTTON_MEDIUM, TEXT_OK, 100);
    ButtonVisual(r, "button_cancel", BUTTON_MEDIUM, TEXT_CANCEL, 100);
    ButtonVisual(r, "button_yes", BUTTON_MEDIUM, TEXT_YES, 100);
    ButtonVisual(r, "button_no", BUTTON_MEDIUM, TEXT_NO, 100);

    int boxTexture = TextureOf(r, "checkbox", "gfx/common/checkbox.png");
    CHECKBOX_FIRST = SheetSprites(r, "checkbox", boxTexture, 32, 32, 6, 6);
    CheckBoxVisual(r, "checkbox", CHECKBOX_FIRST, 32, 100);

    int dialogTexture = TextureOf(r, "dialog", "gfx/common/dialog.png");
    DIALOG_PANEL = r.AddSprite("dialog", dialogTexture, 0, 0, 480, 320);
    DialogBody(r, "dialog", DIALOG_PANEL, 480, 320, 50);

    // The shared slider: ten steps along a 224-pixel groove.
    int sliderTexture = TextureOf(r, "slider", "gfx/common/slider.png");
    int sliderBody = r.AddSprite("slider_body", sliderTexture, 0, 0, 256, 32);
    int sliderThumb = r.AddSprite("slider_thumb", sliderTexture, 264, 0, 32, 32);
    int sliderFill = r.AddSprite("slider_fill", sliderTexture, 304, 10, 8, 12);
    SliderTrack(r, "slider_track", sliderBody, 256, 32, sliderThumb, 32, sliderFill, 8, 12, 112, 10, 100);
}

ButtonFaces@ BUTTON_WIDE;
ButtonFaces@ BUTTON_MEDIUM;
ButtonFaces@ BUTTON_LONG;
ButtonFaces@ BUTTON_SMALL;
int CHECKBOX_FIRST;
int DIALOG_PANEL;

// ---------------------------------------------------------------------------------------------------
// Module "Tooltips": one effect per widget that has a tooltip, named after the widget; played once at
// the tooltip position. Screens add their tooltips here.

int TOOLTIP_PANEL;
float TOOLTIP_WIDTH = 420;
float TOOLTIP_HEIGHT = 48;
// The slip hangs this far below the tooltip position, clear of the pointer.
float TOOLTIP_DROP = 22;

void ModuleTooltips(CFResource@ r)
{
    r.CreateModule("Tooltips");
    int texture = TextureOf(r, "tooltip", "gfx/tooltips/tooltip.png");
    TOOLTIP_PANEL = r.AddSprite("tooltip", texture, 0, 0, TOOLTIP_WIDTH, TOOLTIP_HEIGHT);
    MenuTooltips(r);
    MapTooltips(r);
    TrophyTooltips(r);
}

// A tooltip: the parchment slip fades in centred below the tooltip position with the text on it (one
// line of body text, up to about fifty characters).
void Tooltip(CFResource@ r, string@ effect, int text)
{
    r.CreateEffect(effect, 6, 180);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 6; f++)
        Pic(r, TOOLTIP_PANEL, 255 * f / 5, 0, TOOLTIP_DROP, TOOLTIP_WIDTH / 2, 0, 2000, KEY_HOLD);
    r.CreateObjectGfx("text", 0);
    for (int f = 0; f < 6; f++)
        Text(r, text, 255 * f / 5, 48, 32, 20, 0, TOOLTIP_DROP + 32, 2001, KEY_HOLD);
}


// ---------------------------------------------------------------------------------------------------
// Texts of the level's panels. The game writes them while a level runs: "score_000" (the score),
// "mana_indicator" and "mana_indicator_2" (the mana of the player and of the computer),
// "item_scroll_text_1".."item_scroll_text_6" (the player's goals left per colour), "duel_1".."duel_6"
// (the computer's) and, in a bonus game, "item_scroll_marks" (what its marks count). The combo popups show
// "combo_text_2".."combo_text_7" and "combo_text_mega".

int TEXT_SCORE;
int TEXT_MANA;
int TEXT_MANA_2;
int TEXT_GOAL_FIRST;
int TEXT_DUEL_FIRST;
int TEXT_COMBO_FIRST;
int TEXT_STILL_NEEDED;   // the label of a single game's goal counts
int TEXT_SIDE_YOU;       // "You" and "Opponent": the duel's rows of goals and its two mana figures
int TEXT_SIDE_OPPONENT;
int TEXT_MANA_YOU;       // the same words centred over the duel's mana figures
int TEXT_MANA_OPPONENT;
int TEXT_MARKS_LABEL;    // a bonus game's label of its marks, written by the game from "bonus_marks_%d"

void DeclarePlayTexts(CFResource@ r)
{
    TEXT_SCORE = AddTextEntry(r, "score_000", FONT_TITLE, 200, ALIGN_CENTER);
    TEXT_MANA = AddTextEntry(r, "mana_indicator", FONT_TITLE, 201, ALIGN_CENTER);
    TEXT_MANA_2 = AddTextEntry(r, "mana_indicator_2", FONT_BODY, 202, ALIGN_CENTER);
    for (int c = 0; c < 6; c++)
    {
        int entry = AddTextEntry(r, "item_scroll_text_" + (c + 1), FONT_BODY, 203 + c, ALIGN_CENTER);
        if (c == 0)
            TEXT_GOAL_FIRST = entry;
    }
    for (int c = 0; c < 6; c++)
    {
        int entry = AddTextEntry(r, "duel_" + (c + 1), FONT_BODY, 209 + c, ALIGN_CENTER);
        if (c == 0)
            TEXT_DUEL_FIRST = entry;
    }
    for (int n = 2; n <= 7; n++)
    {
        int entry = AddTextEntry(r, "combo_text_" + n, FONT_TITLE, 213 + n, ALIGN_CENTER);
        if (n == 2)
            TEXT_COMBO_FIRST = entry;
    }
    AddTextEntry(r, "combo_text_mega", FONT_TITLE, 221, ALIGN_CENTER);
    TEXT_STILL_NEEDED = AddTextEntry(r, "goals_still_needed", FONT_BODY, 224, ALIGN_LEFT);
    TEXT_SIDE_YOU = AddTextEntry(r, "side_you", FONT_BODY, 222, ALIGN_LEFT);
    TEXT_SIDE_OPPONENT = AddTextEntry(r, "side_opponent", FONT_BODY, 223, ALIGN_LEFT);
    TEXT_MANA_YOU = AddTextEntry(r, "mana_you", FONT_BODY, 222, ALIGN_CENTER);
    TEXT_MANA_OPPONENT = AddTextEntry(r, "mana_opponent", FONT_BODY, 223, ALIGN_CENTER);
    TEXT_MARKS_LABEL = AddTextEntry(r, "item_scroll_marks", FONT_BODY, -1, ALIGN_LEFT);
}

// ---------------------------------------------------------------------------------------------------
// Modules "Items_1".."Items_5": the chip set of each location. Effects "item_1".."item_6", one per chip
// colour, of 3 frames: 0 the chip on the board, 1 the goal icon on the item scroll, 2 the goal met.
// The code holds them at a frame; the picture's centre is the instance position.

void ModuleItems(CFResource@ r, int location)
{
    string name = "Items_" + location;
    r.CreateModule(name);
    int texture = TextureOf(r, "items_" + location, "gfx/items/items_" + location + ".png");
    int first = SheetSprites(r, "items_" + location, texture, 48, 48, 6, 18);
    for (int c = 0; c < 6; c++)
    {
        r.CreateEffect("item_" + (c + 1), 3, 300);
        r.CreateObjectGfx("chip", 0);
        for (int f = 0; f < 3; f++)
            Pic(r, first + f * 6 + c, 255, 0, 0, 24, 24, 10, KEY_HOLD);
    }
}

// ---------------------------------------------------------------------------------------------------
// Module "Field": the board's items and effects, each centred on the instance position (the chip).
// Looping items: "item_coin", "item_star", "item_explode", "item_match_line", "item_runeweave",
// "item_roller", "item_shift", "item_tornado", "item_horn", "item_wall", "item_phantom".
// "item_wooden_shield" is held at frame 0 and played once when it breaks. "item_metal_shield" and
// "item_rip" have "normal", "half_kill" / "half" (ending cracked) and "kill". "item_freezer" has
// "start_light", "start_normal", "light_normal", "kill_light", "kill_normal". "item_collected_star" plays
// once. "combo" has "combo_2".."combo_7" and "mega_combo" (played once at the chain's end cell).
// "item_particle" loops around a goal icon.

int FIELD_FIRST;
// The unit circle every 30 degrees, by step 0..11 (the script has no trigonometry).
float CircleY(int step)
{
    int s = step % 12;
    if (s == 0 || s == 6) return 0;
    if (s == 1 || s == 5) return 0.5;
    if (s == 2 || s == 4) return 0.866;
    if (s == 3) return 1;
    if (s == 7 || s == 11) return -0.5;
    if (s == 8 || s == 10) return -0.866;
    return -1;
}
float CircleX(int step)
{
    return CircleY(step + 3);
}

void ModuleField(CFResource@ r)
{
    r.CreateModule("Field");
    DeclarePlayTexts(r);
    int texture = TextureOf(r, "field_items", "gfx/field/items.png");
    FIELD_FIRST = SheetSprites(r, "field_items", texture, 48, 48, 10, 28);
    int depth = 20;
    BreathingItem(r, "item_coin", FIELD_FIRST + 0, depth);
    BreathingItem(r, "item_star", FIELD_FIRST + 1, depth);
    BreathingItem(r, "item_explode", FIELD_FIRST + 2, depth);
    BreathingItem(r, "item_match_line", FIELD_FIRST + 3, depth);
    BreathingItem(r, "item_runeweave", FIELD_FIRST + 4, depth);
    BreathingItem(r, "item_roller", FIELD_FIRST + 5, depth);
    BreathingItem(r, "item_shift", FIELD_FIRST + 6, depth);
    BreathingItem(r, "item_tornado", FIELD_FIRST + 7, depth);
    BreathingItem(r, "item_horn", FIELD_FIRST + 8, depth);
    BreathingItem(r, "item_wall", FIELD_FIRST + 9, depth);

    // frames: 0 whole | 1-5 breaking
    r.CreateEffect("item_wooden_shield", 6, 360);
    r.CreateObjectGfx("shield", 0);
    FadeKeys(r, FIELD_FIRST + 10, 1, 255, 255, 100, 100, depth + 1);
    FadeKeys(r, FIELD_FIRST + 10, 5, 255, 0, 105, 140, depth + 1);

    // frames: 0 normal | 1-4 half_kill (flash, ends cracked) | 5-9 kill
    r.CreateEffect("item_metal_shield", 10, 600);
    r.CreateObjectGfx("shield", 0);
    FadeKeys(r, FIELD_FIRST + 11, 1, 255, 255, 100, 100, depth + 1);
    FadeKeys(r, FIELD_FIRST + 11, 2, 255, 160, 110, 104, depth + 1);
    FadeKeys(r, FIELD_FIRST + 12, 2, 200, 255, 104, 100, depth + 1);
    FadeKeys(r, FIELD_FIRST + 12, 5, 255, 0, 105, 140, depth + 1);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("half_kill", 1, 4, 0);
    r.AddNamedPart("kill", 5, 9, 0);

    // frames: 0 normal | 1-3 half (ends cracked) | 4-8 kill
    r.CreateEffect("item_rip", 9, 540);
    r.CreateObjectGfx("stone", 0);
    FadeKeys(r, FIELD_FIRST + 14, 1, 255, 255, 100, 100, depth + 1);
    FadeKeys(r, FIELD_FIRST + 14, 1, 255, 255, 108, 108, depth + 1);
    FadeKeys(r, FIELD_FIRST + 15, 2, 255, 255, 104, 100, depth + 1);
    FadeKeys(r, FIELD_FIRST + 15, 5, 255, 0, 100, 70, depth + 1);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("half", 1, 3, 0);
    r.AddNamedPart("kill", 4, 8, 0);

    // Light ice is thin (alpha 130), hard ice thick (230).
    // frames: 0-3 start_light | 4-7 start_normal | 8-11 light_normal | 12-15 kill_light | 16-19 kill_normal
    r.CreateEffect("item_freezer", 20, 1200);
    r.CreateObjectGfx("ice", 0);
    FadeKeys(r, FIELD_FIRST + 13, 4, 0, 130, 80, 100, depth + 2);
    FadeKeys(r, FIELD_FIRST + 13, 4, 0, 230, 80, 100, depth + 2);
    FadeKeys(r, FIELD_FIRST + 13, 4, 130, 230, 100, 100, depth + 2);
    FadeKeys(r, FIELD_FIRST + 13, 4, 130, 0, 100, 125, depth + 2);
    FadeKeys(r, FIELD_FIRST + 13, 4, 230, 0, 100, 125, depth + 2);
    r.AddNamedPart("start_light", 0, 3, 0);
    r.AddNamedPart("start_normal", 4, 7, 0);
    r.AddNamedPart("light_normal", 8, 11, 0);
    r.AddNamedPart("kill_light", 12, 15, 0);
    r.AddNamedPart("kill_normal", 16, 19, 0);

    r.CreateEffect("item_phantom", 8, 1200);
    r.CreateObjectGfx("veil", 0);
    for (int f = 0; f < 8; f++)
        PicScaled(r, FIELD_FIRST + 16, 120 + (f < 4 ? f : 8 - f) * 30, 0, 0, 100, 24, 24, depth + 3, KEY_TWEEN);

    r.CreateEffect("item_collected_star", 8, 640);
    r.CreateObjectGfx("glow", 0);
    FadeKeys(r, FIELD_FIRST + 17, 8, 255, 0, 60, 180, depth + 4);

    // The popup rises from the chain's end and fades; one 8-frame part per combo text.
    r.CreateEffect("combo", 56, 56 * 90);
    r.CreateObjectGfx("text", 0);
    for (int n = 0; n < 7; n++)
        for (int f = 0; f < 8; f++)
            Text(r, TEXT_COMBO_FIRST + n, f < 5 ? 255 : 255 - (f - 4) * 60, 255, 225, 120, 0, -10 - f * 5,
                 500, KEY_HOLD);
    for (int n = 2; n <= 7; n++)
        r.AddNamedPart("combo_" + n, (n - 2) * 8, (n - 2) * 8 + 7, 0);
    r.AddNamedPart("mega_combo", 48, 55, 0);

    // Sparkles circling a goal icon.
    r.CreateEffect("item_particle", 12, 1200);
    for (int k = 0; k < 3; k++)
    {
        r.CreateObjectGfx("spark" + k, 0);
        for (int f = 0; f < 12; f++)
        {
            int step = (f * 30 + k * 120) % 360;
            PicScaled(r, FIELD_FIRST + 18, 230, CircleX(step / 30) * 22, CircleY(step / 30) * 22, 60, 24, 24, 600,
                      KEY_HOLD);
        }
    }
}

// The board's per-cell marks (module "Field"), one of each per cell, centred on the cell; the board
// shows and plays them. "selected_cell" and "selected_cell_star_move" loop while the cell is in the chain;
// "arrow" is held at frame d, the direction 0 up-right, 1 down-right, 2 down-left, 3 up-left from its cell
// to the next chain cell; "kill_item", "show_item", "item_explode_destroy" and "specific" play once;
// "item_tornado_get" plays once with its first child (object 0), the swirl that takes the chip.
void FieldCellMarks(CFResource@ r)
{
    int depth = 40;
    r.CreateEffect("selected_cell", 8, 800);
    r.CreateObjectGfx("ring", 0);
    for (int f = 0; f < 8; f++)
        PicScaled(r, FIELD_FIRST + 20, 170 + (f < 4 ? f : 8 - f) * 20, 0, 0, 100 + (f < 4 ? f : 8 - f) * 2, 24, 24,
                  depth, KEY_TWEEN);

    r.CreateEffect("arrow", 4, 400);
    r.CreateObjectGfx("arrow", 0);
    for (int d = 0; d < 4; d++)
    {
        float dx = (d == 0 || d == 1) ? 13.5 : -13.5;
        float dy = (d == 1 || d == 2) ? 13.5 : -13.5;
        float angle = d == 0 ? -45 : (d == 1 ? 45 : (d == 2 ? 135 : -135));
        r.AddFrameGfx(TEXT_NONE, FIELD_FIRST + 21, 255, 255, 255, 255, dx, dy, 55, 55, angle, 24, 24, KEY_HOLD,
                      depth + 2, 0);
    }
    r.AddNamedPart("up_right", 0, 0, 0);
    r.AddNamedPart("down_right", 1, 1, 0);
    r.AddNamedPart("down_left", 2, 2, 0);
    r.AddNamedPart("up_left", 3, 3, 0);

    r.CreateEffect("kill_item", 6, 360);
    r.CreateObjectGfx("burst", 0);
    FadeKeys(r, FIELD_FIRST + 22, 6, 255, 0, 60, 160, depth + 3);

    r.CreateEffect("show_item", 6, 300);
    r.CreateObjectGfx("glow", 0);
    FadeKeys(r, FIELD_FIRST + 23, 6, 230, 0, 50, 130, depth + 1);

    // A small star circles the cell.
    r.CreateEffect("selected_cell_star_move", 12, 1200);
    r.CreateObjectGfx("star", 0);
    for (int f = 0; f < 12; f++)
        PicScaled(r, FIELD_FIRST + 24, 220, CircleX(f) * 18, CircleY(f) * 18, 50, 24, 24, depth + 1, KEY_TWEEN);

    r.CreateEffect("item_explode_destroy", 8, 480);
    r.CreateObjectGfx("ring", 0);
    FadeKeys(r, FIELD_FIRST + 25, 8, 255, 0, 80, 300, depth + 4);

    r.CreateEffect("tornado_swirl", 6, 360);
    r.CreateObjectGfx("swirl", 0);
    for (int f = 0; f < 6; f++)
        r.AddFrameGfx(TEXT_NONE, FIELD_FIRST + 26, 255 - f * 40, 255, 255, 255, 0, -f * 3, 100 - f * 10,
                      100 - f * 10, f * 60, 24, 24, KEY_HOLD, depth + 3, 0);
    r.CreateEffect("item_tornado_get", 6, 360);
    AnchoredChild(r, "swirl", "Field", "tornado_swirl", 0, 0, depth + 3, 6);
    r.CreateObjectGfx("burst", 0);
    FadeKeys(r, FIELD_FIRST + 22, 6, 200, 0, 40, 120, depth + 3);

    r.CreateEffect("specific", 8, 640);
    r.CreateObjectGfx("rune", 0);
    FadeKeys(r, FIELD_FIRST + 27, 8, 255, 0, 80, 140, depth + 2);

    // The tornado in flight, looping. Object 0 is its foot: the top-left of that sparkle is the point
    // that touches the board (the instance position), so the chip under the whirl's centre shakes.
    // Two swirls turn against each other above it, the tornado item in their eye.
    int frames = 12;
    r.CreateEffect("item_tornado_big", frames, frames * 60);
    r.CreateObjectGfx("foot", 0);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, FIELD_FIRST + 18, 200, 255, 255, 255, 0, 0, 50, 50, f * 30, 0, 0, KEY_HOLD,
                      depth + 10, 0);
    r.CreateObjectGfx("swirl_outer", 0);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, FIELD_FIRST + 26, 230, 210, 235, 255, 0, -18, 210, 210, f * 30, 24, 24, KEY_HOLD,
                      depth + 11, 0);
    r.CreateObjectGfx("swirl_inner", 0);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, FIELD_FIRST + 26, 255, 255, 255, 255, 0, -22, 150, 150, -f * 45, 24, 24,
                      KEY_HOLD, depth + 12, 0);
    r.CreateObjectGfx("eye", 0);
    for (int f = 0; f < frames; f++)
        PicScaled(r, FIELD_FIRST + 7, 255, (f % 4 < 2 ? -2 : 2), -20, 90, 24, 24, depth + 13, KEY_TWEEN);
}

// ---------------------------------------------------------------------------------------------------
// Module "cells": "cell_blink", the hint that marks one cell of a possible chain: a ring and a glow
// flare up on the cell and fade, played once (the board waits for it to stop).
void ModuleCells(CFResource@ r)
{
    r.CreateModule("cells");
    int frames = 10;
    r.CreateEffect("cell_blink", frames, frames * 60);
    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < frames; f++)
        PicScaled(r, FIELD_FIRST + 23, f < 3 ? 90 * (f + 1) : 270 - 30 * f, 0, 0, 70 + 6 * f, 24, 24, 45, KEY_HOLD);
    r.CreateObjectGfx("ring", 0);
    for (int f = 0; f < frames; f++)
        PicScaled(r, FIELD_FIRST + 20, f < 3 ? 85 * (f + 1) : 255 - 25 * f, 0, 0, 100 + 3 * f, 24, 24, 46,
                  KEY_HOLD);
}

// ---------------------------------------------------------------------------------------------------
// Module "Interface": the in-game panels.
// "mana_fly" (a spark, centred) and "cpu_mouse" (the computer's pointer, its tip at the position).
// "mana_indicator" (single game) and "mana_indicator_2" (duel): object 0 is the panel whose top-left the
// mana flies aim at; "normal" and "add" (a flash when mana arrives).
// "item_scroll_1" (the player) and "item_scroll_2" (the computer): objects 0..5 the goal icons (chips of
// the chip set), 6..11 the goal texts, 12..17 the progress bars (side 1: empty), 18 the parchment,
// 19 the bonus icon (substituted by the game: "bonus_none", the goal counts' label "Still needed", or a bonus
// game's marks); in "item_scroll_1" object 20 the label of a bonus game's marks ("item_scroll_marks");
// parts "none", "down" and "top".
// "item_scroll_1s" and "item_scroll_2s" hold them (object 2) with "show" and "hide".
// "panels" holds the four panel parts as the in-game background lays them out (relative to the screen
// centre); the in-game background's "main" substitutes the same four.

int MANA_PANEL;
int ITEM_SCROLL_PANEL;

// A mana panel: object 0 the panel at (x, y) (its top-left is the target of the flies), object 1 the
// text `text`. frames: 0 normal | 1-6 add
void ManaIndicator(CFResource@ r, string@ effect, int text, int text2)
{
    r.CreateEffect(effect, 7, 7 * 60);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 7; f++)
        r.AddFrameGfx(TEXT_NONE, MANA_PANEL, 255, 255, 255, 255, 0, 0, f == 0 ? 100 : 100 + (f < 4 ? f : 7 - f) * 3, f == 0 ? 100 : 100 + (f < 4 ? f : 7 - f) * 3, 0, 80, 28,
                      KEY_HOLD, 300, 0);
    // In a duel the two figures share the panel side by side, the computer's smaller at the right: the
    // panel is too low for two lines of the title font. Their labels stand outside it, level with the
    // figures: "You" at its left, "Opponent" at its right (above it the move counter needs the room).
    float x = text2 < 0 ? 18 : 4;
    r.CreateObjectGfx("mana", 0);
    for (int f = 0; f < 7; f++)
        Text(r, text, 255, 200, 225, 255, x, 12, 301, KEY_HOLD);
    r.CreateObjectGfx("mana_2", 0);
    for (int f = 0; f < 7; f++)
    {
        if (text2 < 0)
            Nothing(r, 301);
        else
            Text(r, text2, 255, 255, 190, 190, 56, 8, 301, KEY_HOLD);
    }
    if (text2 >= 0)
    {
        r.CreateObjectGfx("label_you", 0);
        for (int f = 0; f < 7; f++)
            Text(r, TEXT_MANA_YOU, 255, 200, 225, 255, -100, 8, 301, KEY_HOLD);
        r.CreateObjectGfx("label_opponent", 0);
        for (int f = 0; f < 7; f++)
            Text(r, TEXT_MANA_OPPONENT, 255, 255, 190, 190, 130, 8, 301, KEY_HOLD);
    }
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("add", 1, 6, 0);
}

// The left edge of a single game's scroll labels: the goal counts' "Still needed" and a bonus game's label
// of its marks, whose two lines (from the baseline MARKS_LABEL_Y) stand centred on the marks' rows.
float SCROLL_LABEL_X = -184;
float MARKS_LABEL_Y = -5;

// "bonus_none", what the game puts in a single game's bonus icon on a level with colour goals: the counts'
// label. A bonus game puts its marks there instead.
void GoalsLabel(CFResource@ r)
{
    r.CreateEffect("bonus_none", 1, 100);
    r.CreateObjectGfx("label_needed", 0);
    Text(r, TEXT_STILL_NEEDED, 255, 42, 27, 12, SCROLL_LABEL_X, 18, 312, KEY_HOLD);
}

// Where goal column c stands on a scroll, left of it the row labels. Both scrolls put their icons at the
// same places: in a duel the board picks the recolour spell's colour from the player's own icons, which
// lie hidden under the duel's scroll.
float GoalColumnX(int c)
{
    return -64 + c * 47;
}

// A scroll: frames 0 none | 1-6 down (unrolls with a small bounce) | 7-12 top (rolls back). Each column
// is a goal icon with its count centred below it, so a count of two figures keeps clear of the icons
// beside it. A single game (`duel` false) shows the player's counts (`texts`) over progress bars, the
// row labelled "Still needed". A duel shows smaller icons over two rows of counts, labelled: the
// player's ("item_scroll_text_%d") and, in `texts`, the opponent's. Objects 0-5 icons, 6-11 the counts in
// `texts`, 12-17 progress bars (empty in a duel), 18 the parchment, 19 the bonus icon; then the labels
// (and in a duel the player's counts).
void ItemScroll(CFResource@ r, string@ effect, int texts, bool duel)
{
    int frames = 13;
    float iconY = duel ? -20 : -12;
    float countY = duel ? 28 : 18;
    r.CreateEffect(effect, frames, frames * 50);
    for (int c = 0; c < 6; c++)
    {
        r.CreateObjectGfx("icon" + c, 0);
        r.SubstituteAnimation("Items_1", "item_" + (c + 1));
        for (int f = 0; f < frames; f++)
            r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, 255, 255, 255, 255, GoalColumnX(c), iconY, duel ? 60 : 80,
                          duel ? 60 : 80, 0, 0, 0, KEY_HOLD, 310, 0);
    }
    for (int c = 0; c < 6; c++)
    {
        r.CreateObjectGfx("goal" + c, 0);
        for (int f = 0; f < frames; f++)
            Text(r, texts + c, 255, duel ? 130 : 42, duel ? 30 : 27, duel ? 20 : 12, GoalColumnX(c), countY, 312,
                 KEY_HOLD);
    }
    for (int c = 0; c < 6; c++)
    {
        if (!duel)
        {
            r.CreateObjectGfx("progress" + c, 0);
            r.SubstituteAnimation("Interface", "progress");
            for (int f = 0; f < frames; f++)
                r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, 255, 255, 255, 255, GoalColumnX(c), 35, 80, 100, 0, 0, 0, KEY_HOLD,
                              311, 0);
        }
        else
        {
            r.CreateObjectGfx("progress" + c, 0);
            for (int f = 0; f < frames; f++)
                Nothing(r, 311);
        }
    }
    r.CreateObjectGfx("parchment", 0);
    for (int f = 0; f < frames; f++)
    {
        int drop = 0;
        if (f >= 1 && f <= 3) drop = f * 3;
        else if (f >= 4 && f <= 6) drop = (6 - f) * 3;
        else if (f >= 7 && f <= 9) drop = -(f - 6) * 2;
        else if (f >= 10) drop = -(12 - f) * 2;
        r.AddFrameGfx(TEXT_NONE, ITEM_SCROLL_PANEL, 255, 255, 255, 255, 0, drop, 100, 100, 0, 210, 48, KEY_HOLD, 305, 0);
    }
    // The game puts in the single game's bonus icon "bonus_none" with the counts' label, or a bonus game's
    // marks, which have the label that the game writes beside them.
    r.CreateObjectGfx("bonus", 0);
    for (int f = 0; f < frames; f++)
        Anchor(r, 0, 0, 310);
    if (!duel)
    {
        r.CreateObjectGfx("label_marks", 0);
        for (int f = 0; f < frames; f++)
            Text(r, TEXT_MARKS_LABEL, 255, 42, 27, 12, SCROLL_LABEL_X, MARKS_LABEL_Y, 312, KEY_HOLD);
    }
    if (duel)
    {
        for (int c = 0; c < 6; c++)
        {
            r.CreateObjectGfx("mine" + c, 0);
            for (int f = 0; f < frames; f++)
                Text(r, TEXT_GOAL_FIRST + c, 255, 42, 27, 12, GoalColumnX(c), 8, 312, KEY_HOLD);
        }
        r.CreateObjectGfx("label_you", 0);
        for (int f = 0; f < frames; f++)
            Text(r, TEXT_SIDE_YOU, 255, 42, 27, 12, -184, 8, 312, KEY_HOLD);
        r.CreateObjectGfx("label_opponent", 0);
        for (int f = 0; f < frames; f++)
            Text(r, TEXT_SIDE_OPPONENT, 255, 130, 30, 20, -184, 28, 312, KEY_HOLD);
    }
    r.AddNamedPart("none", 0, 0, 0);
    r.AddNamedPart("down", 1, 6, 0);
    r.AddNamedPart("top", 7, 12, 0);
}

// A scroll part: objects 0 and 1 are empty, object 2 holds the scroll; "show" fades it in, "hide" out.
void ItemScrollPart(CFResource@ r, string@ effect, string@ scroll)
{
    int steps = 6;
    r.CreateEffect(effect, steps * 2, steps * 2 * 40);
    r.CreateObjectGfx("unused0", 0);
    for (int f = 0; f < steps * 2; f++)
        Nothing(r, 300);
    r.CreateObjectGfx("unused1", 0);
    for (int f = 0; f < steps * 2; f++)
        Nothing(r, 300);
    r.CreateObjectGfx("scroll", 0);
    r.SubstituteAnimation("Interface", scroll);
    for (int f = 0; f < steps * 2; f++)
    {
        int alpha = f < steps ? 255 * (f + 1) / steps : 255 - 255 * (f - steps + 1) / steps;
        if (f == 0)
            alpha = 255;
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, alpha, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    }
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, steps * 2 - 1, 0);
}

void ModuleInterface(CFResource@ r)
{
    r.CreateModule("Interface");
    int spark = TextureOf(r, "mana_spark", "gfx/interface/spark.png");
    int sparkSprite = r.AddSprite("mana_spark", spark, 0, 0, 32, 32);
    int pointer = TextureOf(r, "cpu_mouse", "gfx/interface/cpu_mouse.png");
    int pointerSprite = r.AddSprite("cpu_mouse", pointer, 0, 0, 32, 32);
    int panel = TextureOf(r, "mana_panel", "gfx/interface/mana_panel.png");
    MANA_PANEL = r.AddSprite("mana_panel", panel, 0, 0, 160, 56);
    int scroll = TextureOf(r, "item_scroll", "gfx/interface/item_scroll.png");
    ITEM_SCROLL_PANEL = r.AddSprite("item_scroll", scroll, 0, 0, 420, 96);
    int bar = TextureOf(r, "progress", "gfx/interface/progress.png");
    int firstBar = SheetSprites(r, "progress", bar, 48, 8, 11, 11);

    r.CreateEffect("mana_fly", 8, 400);
    r.CreateObjectGfx("spark", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(TEXT_NONE, sparkSprite, 255, 255, 255, 255, 0, 0, 100 + (f % 2) * 20, 100 + (f % 2) * 20,
                      f * 45, 16, 16, KEY_HOLD, 700, 0);

    r.CreateEffect("cpu_mouse", 1, 100);
    r.CreateObjectGfx("pointer", 0);
    Pic(r, pointerSprite, 255, 0, 0, 4, 3, 900, KEY_HOLD);

    // Progress bars: frame f shows f tenths.
    r.CreateEffect("progress", 11, 1100);
    r.CreateObjectGfx("bar", 0);
    for (int f = 0; f < 11; f++)
        Pic(r, firstBar + f, 255, 0, 0, 24, 4, 311, KEY_HOLD);

    ManaIndicator(r, "mana_indicator", TEXT_MANA, -1);
    ManaIndicator(r, "mana_indicator_2", TEXT_MANA, TEXT_MANA_2);
    GoalsLabel(r);
    ItemScroll(r, "item_scroll_1", TEXT_GOAL_FIRST, false);
    ItemScroll(r, "item_scroll_2", TEXT_DUEL_FIRST, true);
    ItemScrollPart(r, "item_scroll_1s", "item_scroll_1");
    ItemScrollPart(r, "item_scroll_2s", "item_scroll_2");

    r.CreateEffect("panels", 1, 100);
    AnchoredChild(r, "mana", "Interface", "mana_indicator", -300, 262, 0, 1);
    AnchoredChild(r, "mana_2", "Interface", "mana_indicator_2", -300, 262, 0, 1);
    AnchoredChild(r, "scroll_1", "Interface", "item_scroll_1s", 40, -250, 0, 1);
    AnchoredChild(r, "scroll_2", "Interface", "item_scroll_2s", 40, -250, 0, 1);
}

// ---------------------------------------------------------------------------------------------------
// Module "Potion": effect "main" is the level's timer bottle, placed relative to the screen centre.
// Object 0 holds the liquid (child 0: "liquid", frame 0 empty to frame 1 full, tweened, part "add") and
// the alert glow (child 1: "alert", part "alert"); objects 2 and 3 hold the flashing parts
// ("potion_flash", parts "normal", "alert", "add"); object 1 is the glass.

void ModulePotion(CFResource@ r)
{
    r.CreateModule("Potion");
    int bottle = TextureOf(r, "potion_bottle", "gfx/potion/bottle.png");
    int bottleSprite = r.AddSprite("potion_bottle", bottle, 0, 0, 96, 160);
    int liquid = TextureOf(r, "potion_liquid", "gfx/potion/liquid.png");
    int liquidSprite = r.AddSprite("potion_liquid", liquid, 0, 0, 80, 104);
    int alert = TextureOf(r, "potion_alert", "gfx/potion/alert.png");
    int alertSprite = r.AddSprite("potion_alert", alert, 0, 0, 96, 160);

    // The liquid grows from the bottle's bottom: its hot spot is its bottom edge.
    r.CreateEffect("liquid", 2, 200);
    r.CreateObjectGfx("liquid", 0);
    r.AddFrameGfx(TEXT_NONE, liquidSprite, 255, 255, 255, 255, 0, 70, 100, 0, 0, 40, 104, KEY_TWEEN, 400, 0);
    r.AddFrameGfx(TEXT_NONE, liquidSprite, 255, 255, 255, 255, 0, 70, 100, 100, 0, 40, 104, KEY_TWEEN, 400, 0);
    r.AddNamedPart("add", 1, 1, 0);

    // frames: 0-7 alert (a red pulse)
    r.CreateEffect("alert", 8, 800);
    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < 8; f++)
        Pic(r, alertSprite, 60 + (f < 4 ? f : 8 - f) * 48, 0, 0, 48, 80, 402, KEY_TWEEN);
    r.AddNamedPart("alert", 0, 7, 0);

    // A shine over the liquid, off at rest (it is drawn full, whatever the level). frames: 0 normal |
// 1-4 alert (red flicker) | 5-8 add (bright flash)
    r.CreateEffect("potion_flash", 9, 9 * 100);
    r.CreateObjectGfx("shine", 0);
    r.AddFrameGfx(TEXT_NONE, liquidSprite, 0, 255, 255, 255, 0, 70, 100, 100, 0, 40, 104, KEY_HOLD, 401, 0);
    for (int f = 1; f <= 4; f++)
        r.AddFrameGfx(TEXT_NONE, liquidSprite, f % 2 == 1 ? 90 : 20, 255, 60, 60, 0, 70, 100, 100, 0, 40, 104, KEY_HOLD, 401, 0);
    for (int f = 5; f <= 8; f++)
        r.AddFrameGfx(TEXT_NONE, liquidSprite, 160 - (f - 5) * 40, 255, 255, 255, 0, 70, 100, 100, 0, 40, 104, KEY_HOLD, 401, 0);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("alert", 1, 4, 0);
    r.AddNamedPart("add", 5, 8, 0);

    r.CreateEffect("main", 1, 100);
    r.CreateObjectGfx("contents", 0);
    r.SubstituteAnimation("Potion", "liquid");
    r.SubstituteAnimation("Potion", "alert");
    Anchor(r, -340, 40, 0);
    r.CreateObjectGfx("glass", 0);
    Pic(r, bottleSprite, 255, -340, 40, 48, 80, 403, KEY_HOLD);
    r.CreateObjectGfx("flash_low", 0);
    r.SubstituteAnimation("Potion", "potion_flash");
    Anchor(r, -340, 40, 0);
    r.CreateObjectGfx("flash_high", 0);
    r.SubstituteAnimation("Potion", "potion_flash");
    Anchor(r, -340, 40, 0);
}

// ---------------------------------------------------------------------------------------------------
// Texts of the front end. The game writes "username" (the current player's name), "Create new player"
// (the name being typed), "select_player_N", "rank_N" and "score_N" (N = 1..10, the player list), and
// "duel_components_n" and "Extra_magic_points_00" (what a duel asks for and pays). The rank names are
// read by key: "16.3 After_level_Congratulation_window" (Novice) to "16.12 ..." (Archmage).

int TEXT_QUESTION;
int TEXT_USERNAME;
int TEXT_NEW_NAME;
int TEXT_MENU_FIRST;      // the seven menu button labels, in the order of MenuButton
int TEXT_TOOLTIP_FIRST;   // their seven tooltips
int TEXT_CREDITS;
int TEXT_MENU_TITLE;
int TEXT_NEW_PLAYER_TITLE;
int TEXT_PLAYERS_TITLE;
int TEXT_PLAYER_NAME_FIRST;
int TEXT_PLAYER_RANK_FIRST;
int TEXT_PLAYER_SCORE_FIRST;
int TEXT_HEADING_NAME;
int TEXT_HEADING_RANK;
int TEXT_HEADING_SCORE;
int TEXT_BUTTON_START;
int TEXT_BUTTON_NEW_PLAYER;
int TEXT_BUTTON_REMOVE;
int TEXT_OPTIONS_TITLE;
int TEXT_OPTIONS_LABEL_FIRST; // effects, music, ambience, full screen, game cursor
int TEXT_DUEL_TITLE;
int TEXT_DUEL_STRENGTH;
int TEXT_DUEL_COMPONENTS_CAPTION;
int TEXT_DUEL_MANA_CAPTION;
int TEXT_DUEL_COMPONENTS;
int TEXT_DUEL_MANA;

// The main menu's buttons by index 0..6, in the order of their labels (texts 416..422) and tooltips
// (430..436).
string MenuButton(int i)
{
    if (i == 0) return "bt_start_game";
    if (i == 1) return "bt_start_duel";
    if (i == 2) return "bt_bonus_games";
    if (i == 3) return "bt_exit";
    if (i == 4) return "bt_options";
    if (i == 5) return "bt_player";
    return "bt_credits";
}

// Their places below the player's name, relative to the screen centre (exit last).
float MenuButtonY(int i)
{
    if (i == 3) return 260;
    if (i < 3) return -40 + 50 * i;
    return -40 + 50 * (i - 1);
}

void DeclareMenuTexts(CFResource@ r)
{
    TEXT_QUESTION = AddTextEntry(r, "delete_player_question", FONT_TITLE, 400, ALIGN_CENTER);
    TEXT_NEW_PLAYER_TITLE = AddTextEntry(r, "new_player_title", FONT_TITLE, 401, ALIGN_CENTER);
    TEXT_NEW_NAME = AddTextEntry(r, "Create new player", FONT_BODY, -1, ALIGN_CENTER);
    TEXT_PLAYERS_TITLE = AddTextEntry(r, "select_player_title", FONT_TITLE, 402, ALIGN_CENTER);
    for (int n = 1; n <= 10; n++)
    {
        int name = AddTextEntry(r, "select_player_" + n, FONT_BODY, -1, ALIGN_LEFT);
        int rank = AddTextEntry(r, "rank_" + n, FONT_BODY, -1, ALIGN_CENTER);
        int score = AddTextEntry(r, "score_" + n, FONT_BODY, -1, ALIGN_RIGHT);
        if (n == 1)
        {
            TEXT_PLAYER_NAME_FIRST = name;
            TEXT_PLAYER_RANK_FIRST = rank;
            TEXT_PLAYER_SCORE_FIRST = score;
        }
    }
    TEXT_HEADING_NAME = AddTextEntry(r, "select_player_heading_name", FONT_BODY, 441, ALIGN_LEFT);
    TEXT_HEADING_RANK = AddTextEntry(r, "select_player_heading_rank", FONT_BODY, 442, ALIGN_CENTER);
    TEXT_HEADING_SCORE = AddTextEntry(r, "select_player_heading_score", FONT_BODY, 443, ALIGN_RIGHT);
    TEXT_BUTTON_START = AddTextEntry(r, "button_start", FONT_BODY, 413, ALIGN_CENTER);
    TEXT_BUTTON_NEW_PLAYER = AddTextEntry(r, "button_new_player", FONT_BODY, 414, ALIGN_CENTER);
    TEXT_BUTTON_REMOVE = AddTextEntry(r, "button_remove", FONT_BODY, 415, ALIGN_CENTER);
    TEXT_OPTIONS_TITLE = AddTextEntry(r, "options_title", FONT_TITLE, 403, ALIGN_CENTER);
    for (int i = 0; i < 5; i++)
    {
        int label = AddTextEntry(r, "options_label_" + i, FONT_BODY, 404 + i, ALIGN_LEFT);
        if (i == 0)
            TEXT_OPTIONS_LABEL_FIRST = label;
    }
    TEXT_DUEL_TITLE = AddTextEntry(r, "duel_title", FONT_TITLE, 409, ALIGN_CENTER);
    TEXT_DUEL_STRENGTH = AddTextEntry(r, "duel_strength", FONT_BODY, 410, ALIGN_CENTER);
    TEXT_DUEL_COMPONENTS_CAPTION = AddTextEntry(r, "duel_components_caption", FONT_BODY, 411, ALIGN_LEFT);
    TEXT_DUEL_MANA_CAPTION = AddTextEntry(r, "duel_mana_caption", FONT_BODY, 412, ALIGN_LEFT);
    TEXT_DUEL_COMPONENTS = AddTextEntry(r, "duel_components_n", FONT_TITLE, -1, ALIGN_RIGHT);
    TEXT_DUEL_MANA = AddTextEntry(r, "Extra_magic_points_00", FONT_TITLE, -1, ALIGN_RIGHT);
    for (int i = 0; i < 7; i++)
    {
        int label = AddTextEntry(r, "menu_" + MenuButton(i), FONT_BODY, 416 + i, ALIGN_CENTER);
        int tip = AddTextEntry(r, "tooltip_" + MenuButton(i), FONT_BODY, 430 + i, ALIGN_CENTER);
        if (i == 0)
        {
            TEXT_MENU_FIRST = label;
            TEXT_TOOLTIP_FIRST = tip;
        }
    }
    TEXT_USERNAME = AddTextEntry(r, "username", FONT_BODY, -1, ALIGN_CENTER);
    TEXT_MENU_TITLE = AddTextEntry(r, "main_menu_title", FONT_TITLE, 423, ALIGN_CENTER);
    TEXT_CREDITS = AddTextEntry(r, "credits_text", FONT_BODY, 440, ALIGN_CENTER);
    for (int rank = 3; rank <= 12; rank++)
        AddTextEntry(r, "16." + rank + " After_level_Congratulation_window", FONT_BODY, 447 + rank, ALIGN_CENTER);
}

// The main menu's tooltips (module "Tooltips"), named after the buttons. The menu shows them at the
// screen centre; each slip stands right of its own button, level with it, clear of the menu's column
// (x -130..130), with its text in up to two lines.
float MENU_TOOLTIP_WIDTH = 256;
float MENU_TOOLTIP_HEIGHT = 72;

void MenuTooltips(CFResource@ r)
{
    int texture = TextureOf(r, "tooltip_menu", "gfx/tooltips/tooltip_menu.png");
    int slip = r.AddSprite("tooltip_menu", texture, 0, 0, MENU_TOOLTIP_WIDTH, MENU_TOOLTIP_HEIGHT);
    float x = 138 + MENU_TOOLTIP_WIDTH / 2;
    for (int i = 0; i < 7; i++)
    {
        float y = MenuButtonY(i) - MENU_TOOLTIP_HEIGHT / 2;
        r.CreateEffect(MenuButton(i), 6, 180);
        r.CreateObjectGfx("panel", 0);
        for (int f = 0; f < 6; f++)
            Pic(r, slip, 255 * f / 5, x, y, MENU_TOOLTIP_WIDTH / 2, 0, 2000, KEY_HOLD);
        r.CreateObjectGfx("text", 0);
        for (int f = 0; f < 6; f++)
            Text(r, TEXT_TOOLTIP_FIRST + 2 * i, 255 * f / 5, 48, 32, 20, x, y + 30, 2001, KEY_HOLD);
    }
}

// ---------------------------------------------------------------------------------------------------
// Module "main_menu": effect "background" is the whole menu, looping: object 0 is the night landscape
// and its children are the buttons by name ("bt_start_game", "bt_start_duel", "bt_bonus_games",
// "bt_exit", "bt_options", "bt_player", "bt_credits") and "name", which shows "username"; object 1 is
// the title.

void ModuleMainMenu(CFResource@ r)
{
    r.CreateModule("main_menu");
    int texture = TextureOf(r, "menu_background", "gfx/menu/background.png");
    int sky = r.AddSprite("menu_background", texture, 0, 0, 800, 600);
    for (int i = 0; i < 7; i++)
        ButtonVisualAt(r, MenuButton(i), BUTTON_WIDE, TEXT_MENU_FIRST + 2 * i, 100, 0, MenuButtonY(i));
    ButtonVisualAt(r, "name", BUTTON_WIDE, TEXT_USERNAME, 100, 0, -98);

    r.CreateEffect("background", 1, 100);
    r.CreateObjectGfx("landscape", 0);
    for (int i = 0; i < 7; i++)
        r.SubstituteAnimation("main_menu", MenuButton(i));
    r.SubstituteAnimation("main_menu", "name");
    Pic(r, sky, 255, 0, 0, 400, 300, 0, KEY_HOLD);
    // The title stands above the top edge of the smaller dialogs that open over the menu (the new player's
    // and the exit question, 320 px high about the centre), so that they leave it whole; the larger ones
    // cover it.
    r.CreateObjectGfx("title", 0);
    Text(r, TEXT_MENU_TITLE, 255, 235, 215, 160, 0, -164, 5, KEY_HOLD);
}

// ---------------------------------------------------------------------------------------------------
// Module "ProgressMap": the adventure map.
// - "back": the 1748x600 night map, centred on the screen (so it spans x -474..1274 before scrolling),
//   lands left to right Moonlit Downs, Firefly Wood, Misty Mere, Crystal Caverns, Star Spire. Object 2
//   holds "level_1".."level_50" and "bonus_1".."bonus_5" (bonus n stands above level 10n-6), each with
//   object 0 its button ("bt_level" rune stone, "bt_bonus" star shrine; parts "normal", gold
//   "finished" and the button parts) and object 1 its number. Object 4 holds "location_1".."location_5":
//   frame 10 misty, "open" clears the mist once, "opened" loops the lit land; object 0's top-left at
//   frame 0 is the centre of the location's hot spot.
// - "panel": the bar along the top; object 1 holds "bt_play", "bt_main_menu", "bt_trophy_room",
//   "bt_relaxed", "bt_songs", object 2 "bt_left" and "bt_right" (the scroll arrows at the sides).
// - "Zudude_Videv": the lantern bearer, frame n beside button n (frames 0-54).
// - "particle_fstlevel": a burst of light, played once where a level shines.
// - "arrows_start": two arrows pointing at the scroll arrows, looping.
// Modules "Just_a_quick_tour" and "window_of_the_congratulation_1".."_5": parchment windows, effect
// "main" with "show" and "hide" and its "bt_ok" a child of object 0.

float MAP_HALF_WIDTH = 874;
float MAP_HALF_HEIGHT = 300;

// Where the path passes level button i (0-49 levels, 50-54 bonus levels) on the map picture.
float MapStopX(int i)
{
    if (i >= 50)
        return MapStopX((i - 50) * 10 + 3) + 18;
    // The first stone stands inward, clear of the left scroll arrow and with room for the bearer.
    if (i == 0)
        return 76;
    return 350 * (i / 10) + 30 + (i % 10) * 32;
}

// The lantern bearer's feet by stone i, as an offset from the stone's centre: x for `axis` 0, y for 1.
// Each is the nearest place to a step below the stone's right (towards the map's middle) where his body
// (x -13..20, y -50..0 around his feet, the picture's hot spot) hides no stone or shrine and keeps clear
// of the scroll arrows at the map's two ends (52 px), trying places 4 px apart on square rings of
// growing size around that step, the side towards the middle first. The places were found once and are
// written out here: searched at every start, they cost the first frame a tenth of a second. A test of
// the data set holds each place to the rule.
float MapBearerOffset(int i, int axis)
{
    switch (i)
    {
    case 0: case 4: case 5: case 6: case 9: case 14: case 15: case 16: case 19: case 24: case 25:
    case 26: case 29: case 34: case 35: case 36: case 39: case 44: case 45: case 46:
        return axis == 0 ? 32 : -12;
    case 1: case 8: case 10: case 11: case 18: case 20: case 21:
        return axis == 0 ? 32 : 24;
    case 2:
        return axis == 0 ? -28 : -20;
    case 3: case 13: case 23: case 33: case 43:
        return axis == 0 ? 32 : -4;
    case 7: case 17:
        return axis == 0 ? 32 : 48;
    case 12: case 22: case 32: case 42:
        return axis == 0 ? -40 : -20;
    case 27: case 28: case 30: case 31: case 37: case 38: case 40: case 41:
        return axis == 0 ? 32 : 52;
    case 47:
        return axis == 0 ? -40 : 40;
    case 48:
        return axis == 0 ? -12 : -20;
    case 49:
        return axis == 0 ? -44 : -24;
    case 50: case 51: case 52: case 53: case 54:
        return axis == 0 ? 36 : -16;
    }
    return 0;
}

float MapStopY(int i)
{
    if (i >= 50)
        return MapStopY((i - 50) * 10 + 3) - 78;
    int j = i % 10;
    if (j == 0) return 390;
    if (j == 1) return 345;
    if (j == 2) return 300;
    if (j == 3) return 270;
    if (j == 4) return 295;
    if (j == 5) return 345;
    if (j == 6) return 400;
    if (j == 7) return 430;
    if (j == 8) return 410;
    return 365;
}

int TEXT_MAP_NUMBER_FIRST;
int TEXT_MAP_LABEL_FIRST;
int TEXT_MAP_TIP_FIRST;
int TEXT_STAGE_FIRST;
int TEXT_LEVEL_WORD;
int TEXT_BONUS_WORD;
int TEXT_LEVEL_NUMBER;
int TEXT_BONUS_NUMBER;
int TEXT_TOUR_FIRST;
int TEXT_CONGRATULATION_FIRST;

void DeclareMapTexts(CFResource@ r)
{
    for (int i = 0; i < 55; i++)
    {
        int entry = AddTextEntry(r, "map_number_" + (i + 1), FONT_BODY, 700 + i, ALIGN_CENTER);
        if (i == 0)
            TEXT_MAP_NUMBER_FIRST = entry;
    }
    for (int i = 0; i < 5; i++)
    {
        int label = AddTextEntry(r, "map_label_" + i, FONT_BODY, 600 + i, ALIGN_CENTER);
        int tip = AddTextEntry(r, "map_tip_" + i, FONT_BODY, 610 + i, ALIGN_CENTER);
        int stage = AddTextEntry(r, "map_stage_" + i, FONT_BODY, 620 + i, ALIGN_CENTER);
        if (i == 0)
        {
            TEXT_MAP_LABEL_FIRST = label;
            TEXT_MAP_TIP_FIRST = tip;
            TEXT_STAGE_FIRST = stage;
        }
    }
    TEXT_LEVEL_WORD = AddTextEntry(r, "map_level_word", FONT_BODY, 630, ALIGN_RIGHT);
    TEXT_BONUS_WORD = AddTextEntry(r, "map_bonus_word", FONT_BODY, 631, ALIGN_RIGHT);
    TEXT_LEVEL_NUMBER = AddTextEntry(r, "tooltips_Level00", FONT_BODY, -1, ALIGN_LEFT);
    TEXT_BONUS_NUMBER = AddTextEntry(r, "tooltips_Bonus00", FONT_BODY, -1, ALIGN_LEFT);
    for (int i = 0; i < 4; i++)
    {
        int entry = AddTextEntry(r, "quick_tour_" + i, i == 0 ? FONT_TITLE : FONT_BODY, 640 + i, ALIGN_CENTER);
        if (i == 0)
            TEXT_TOUR_FIRST = entry;
    }
    for (int n = 0; n < 5; n++)
        for (int i = 0; i < 4; i++)
        {
            int entry = AddTextEntry(r, "congratulation_" + (n + 1) + "_" + i, i == 0 ? FONT_TITLE : FONT_BODY,
                                     650 + n * 10 + i, ALIGN_CENTER);
            if (n == 0 && i == 0)
                TEXT_CONGRATULATION_FIRST = entry;
        }
}

// The map's tooltips (module "Tooltips"): the panel buttons', the five lands' and the level and bonus
// buttons', which show "Level" or "Bonus level" and the number the map writes.
void MapTooltips(CFResource@ r)
{
    Tooltip(r, "bt_play", TEXT_MAP_TIP_FIRST);
    Tooltip(r, "bt_menu", TEXT_MAP_TIP_FIRST + 3);
    Tooltip(r, "bt_trophy", TEXT_MAP_TIP_FIRST + 6);
    Tooltip(r, "bt_relaxed", TEXT_MAP_TIP_FIRST + 9);
    Tooltip(r, "bt_songs", TEXT_MAP_TIP_FIRST + 12);
    for (int i = 0; i < 5; i++)
        Tooltip(r, "stage_descr_" + (i + 1), TEXT_STAGE_FIRST + 3 * i);
    int level = r.AddSprite("tooltip_level", TextureOf(r, "tooltip_level", "gfx/tooltips/tooltip_level.png"), 0, 0,
                            104, MAP_TOOLTIP_HEIGHT);
    int bonus = r.AddSprite("tooltip_bonus", TextureOf(r, "tooltip_bonus", "gfx/tooltips/tooltip_bonus.png"), 0, 0,
                            148, MAP_TOOLTIP_HEIGHT);
    // "Level 50" spans 48 px left of the words' meeting point and 26 right, "Bonus level 5" 102 and 15.
    NumberTooltip(r, "level_descr", level, 104, TEXT_LEVEL_WORD, TEXT_LEVEL_NUMBER, 11);
    NumberTooltip(r, "bonus_descr", bonus, 148, TEXT_BONUS_WORD, TEXT_BONUS_NUMBER, 44);
}

// The slips of the level and bonus stones, each as wide as its longest text: the map places the tooltip
// 3 px left of the stone's centre and 34 px above it (the button's top-left plus (17, -14)); the slip
// stands centred over the stone, its foot 4 px clear of the stone's top.
float MAP_TOOLTIP_HEIGHT = 36;

// A map tooltip of a word and a number beside it, meeting `shift` px right of the stone's centre, so that
// the widest pair stands centred on the slip.
void NumberTooltip(CFResource@ r, string@ effect, int slip, float width, int word, int number, float shift)
{
    float x = 3;
    float bottom = 34 - 20 - 4;
    r.CreateEffect(effect, 6, 180);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 6; f++)
        Pic(r, slip, 255 * f / 5, x, bottom, width / 2, MAP_TOOLTIP_HEIGHT, 2000, KEY_HOLD);
    r.CreateObjectGfx("word", 0);
    for (int f = 0; f < 6; f++)
        Text(r, word, 255 * f / 5, 48, 32, 20, x + shift - 4, bottom - 13, 2001, KEY_HOLD);
    r.CreateObjectGfx("number", 0);
    for (int f = 0; f < 6; f++)
        Text(r, number, 255 * f / 5, 48, 32, 20, x + shift + 4, bottom - 13, 2001, KEY_HOLD);
}

// A map button visual: the button parts of ButtonVisual plus "finished" (frame 15, the gold face).
void MapButtonVisual(CFResource@ r, string@ effect, ButtonFaces@ faces, int finished, int depth)
{
    // frames: 0 normal | 1-4 enter | 5 over | 6-9 leave | 10 down | 11-13 up | 14 disabled | 15 finished
    int frames = 16;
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
        else if (f == 15)
            sprite = finished;
        Pic(r, sprite, 255, 0, 0, hx, hy, depth, KEY_HOLD);
    }
    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, faces.over, f == 15 ? 0 : ButtonGlow(f), 0, 0, hx, hy, depth + 1, KEY_HOLD);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 1, 5, 0);
    r.AddNamedPart("over", 5, 5, 0);
    r.AddNamedPart("leave", 6, 9, 0);
    r.AddNamedPart("down", 10, 10, 0);
    r.AddNamedPart("up", 11, 13, 0);
    r.AddNamedPart("disabled", 14, 14, 0);
    r.AddNamedPart("finished", 15, 15, 0);
}

// A land's light and mist. Frames: 0-7 "opened" (the lit land breathing) | 8-9 clear | 10 misty |
// 10-19 "open" (the mist lifts).
void MapLocation(CFResource@ r, int n, int fog, int light)
{
    float cx = 350 * n + 175 - MAP_HALF_WIDTH;
    r.CreateEffect("location_" + (n + 1), 20, 2000);
    r.CreateObjectGfx("spot", 0);
    for (int f = 0; f < 20; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, 0, 0, 0, 0, cx, 112 - MAP_HALF_HEIGHT, 100, 100, 0, 0, 0, KEY_HOLD, 5,
                      0);
    r.CreateObjectGfx("light", 0);
    for (int f = 0; f < 20; f++)
    {
        int alpha = 0;
        if (f < 8)
            alpha = 150 + (f < 4 ? f : 8 - f) * 20;
        else if (f < 10)
            alpha = 150;
        else
            alpha = 150 * (f - 10) / 9;
        Pic(r, light, alpha, cx, 0, 180, 300, 4, KEY_HOLD);
    }
    r.CreateObjectGfx("mist", 0);
    for (int f = 0; f < 20; f++)
        Pic(r, fog, f < 10 ? 0 : 235 - 235 * (f - 10) / 9, cx, 20, 180, 280, 20, KEY_HOLD);
    r.AddNamedPart("opened", 0, 7, 0);
    r.AddNamedPart("open", 10, 19, 0);
}

// A parchment window with a title, up to three lines and its "bt_ok" (object 0).
void MapWindow(CFResource@ r, string@ module, int firstText)
{
    r.CreateModule(module);
    int dialog = r.AddSprite("dialog", TextureOf(r, "dialog", "gfx/common/dialog.png"), 0, 0, 480, 320);
    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisual(r, "bt_ok", faces, TEXT_OK, 1210);
    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogChild(r, "ok", module, "bt_ok", 0, 105, 0);
    DialogPanelObject(r, dialog, 480, 320, 1200);
    r.CreateObjectGfx("title", 0);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Text(r, firstText, DialogAlpha(f), 42, 27, 12, 0, -100, 1201, KEY_HOLD);
    for (int i = 1; i < 4; i++)
        DialogText(r, "line" + i, firstText + i, 0, -50 + 36 * (i - 1), 1201);
    DialogParts(r);
}

// The panel's buttons, left to right on the bar: menu, trophies, play, relaxed, songs.
string MapPanelButton(int i)
{
    if (i == 0) return "bt_play";
    if (i == 1) return "bt_main_menu";
    if (i == 2) return "bt_trophy_room";
    if (i == 3) return "bt_relaxed";
    return "bt_songs";
}

float MapPanelX(int i)
{
    if (i == 0) return 0;
    if (i == 1) return -290;
    if (i == 2) return -145;
    if (i == 3) return 145;
    return 290;
}

void ModuleProgressMap(CFResource@ r)
{
    r.CreateModule("ProgressMap");
    int back = r.AddSprite("map_back", TextureOf(r, "map_back", "gfx/map/back.png"), 0, 0, 1748, 600);
    int fog = r.AddSprite("map_fog", TextureOf(r, "map_fog", "gfx/map/fog.png"), 0, 0, 360, 560);
    int light = r.AddSprite("map_light", TextureOf(r, "map_light", "gfx/map/light.png"), 0, 0, 360, 600);
    int bar = r.AddSprite("map_panel", TextureOf(r, "map_panel", "gfx/map/panel.png"), 0, 0, 800, 64);
    int bearer = r.AddSprite("map_bearer", TextureOf(r, "map_bearer", "gfx/map/bearer.png"), 0, 0, 40, 60);
    int burst = r.AddSprite("map_burst", TextureOf(r, "map_burst", "gfx/map/burst.png"), 0, 0, 96, 96);
    int arrow = BonusPiece(r, "map_arrow", 4, 40, 56);
    int stoneTexture = TextureOf(r, "map_stone", "gfx/map/stone.png");
    ButtonFaces stone;
    stone.normal = SheetSprites(r, "map_stone", stoneTexture, 40, 40, 5, 5);
    stone.over = stone.normal + 1;
    stone.down = stone.normal + 2;
    stone.disabled = stone.normal + 3;
    stone.width = 40;
    stone.height = 40;
    int shrineTexture = TextureOf(r, "map_shrine", "gfx/map/shrine.png");
    ButtonFaces shrine;
    shrine.normal = SheetSprites(r, "map_shrine", shrineTexture, 44, 44, 5, 5);
    shrine.over = shrine.normal + 1;
    shrine.down = shrine.normal + 2;
    shrine.disabled = shrine.normal + 3;
    shrine.width = 44;
    shrine.height = 44;
    MapButtonVisual(r, "bt_level", stone, stone.normal + 4, 0);
    MapButtonVisual(r, "bt_bonus", shrine, shrine.normal + 4, 0);

    for (int i = 0; i < 55; i++)
    {
        float x = MapStopX(i) - MAP_HALF_WIDTH;
        float y = MapStopY(i) - MAP_HALF_HEIGHT;
        r.CreateEffect(i < 50 ? "level_" + (i + 1) : "bonus_" + (i - 49), 1, 100);
        AnchoredChild(r, "button", "ProgressMap", i < 50 ? "bt_level" : "bt_bonus", x, y, 30, 1);
        r.CreateObjectGfx("number", 0);
        // Dark ink reads on the gold and the grey stones; a shrine's number stays pale on its star.
        if (i < 50)
            Text(r, TEXT_MAP_NUMBER_FIRST + i, 255, 45, 30, 20, x, y + 7, 40, KEY_HOLD);
        else
            Text(r, TEXT_MAP_NUMBER_FIRST + i, 255, 250, 240, 210, x, y + 7, 40, KEY_HOLD);
    }
    for (int n = 0; n < 5; n++)
        MapLocation(r, n, fog, light);

    r.CreateEffect("back", 1, 100);
    r.CreateObjectGfx("map", 0);
    Pic(r, back, 255, 0, 0, MAP_HALF_WIDTH, MAP_HALF_HEIGHT, 0, KEY_HOLD);
    r.CreateObjectGfx("gap1", 0);
    Nothing(r, 0);
    r.CreateObjectGfx("levels", 0);
    for (int i = 0; i < 55; i++)
        r.SubstituteAnimation("ProgressMap", i < 50 ? "level_" + (i + 1) : "bonus_" + (i - 49));
    Anchor(r, 0, 0, 0);
    r.CreateObjectGfx("gap3", 0);
    Nothing(r, 0);
    r.CreateObjectGfx("locations", 0);
    for (int n = 0; n < 5; n++)
        r.SubstituteAnimation("ProgressMap", "location_" + (n + 1));
    Anchor(r, 0, 0, 0);

    // The panel along the top, its buttons and the scroll arrows at the sides.
    for (int i = 0; i < 5; i++)
        ButtonVisualAt(r, MapPanelButton(i), BUTTON_MEDIUM, TEXT_MAP_LABEL_FIRST + 3 * i, 1100, MapPanelX(i), -268);
    @MAP_ARROW = AddButtonFaces(r, "map_arrows", "gfx/map/arrows.png", 48, 96);
    ButtonVisualAt(r, "bt_left", MAP_ARROW, TEXT_NONE, 1100, -372, 0);
    int rightTexture = TextureOf(r, "map_arrows_right", "gfx/map/arrows_right.png");
    ButtonFaces right;
    right.normal = SheetSprites(r, "map_arrows_right", rightTexture, 48, 96, 4, 4);
    right.over = right.normal + 1;
    right.down = right.normal + 2;
    right.disabled = right.normal + 3;
    right.width = 48;
    right.height = 96;
    ButtonVisualAt(r, "bt_right", right, TEXT_NONE, 1100, 372, 0);
    r.CreateEffect("panel", 1, 100);
    r.CreateObjectGfx("bar", 0);
    Pic(r, bar, 255, 0, -300, 400, 0, 1090, KEY_HOLD);
    r.CreateObjectGfx("buttons", 0);
    for (int i = 0; i < 5; i++)
        r.SubstituteAnimation("ProgressMap", MapPanelButton(i));
    Anchor(r, 0, 0, 0);
    r.CreateObjectGfx("arrows", 0);
    r.SubstituteAnimation("ProgressMap", "bt_left");
    r.SubstituteAnimation("ProgressMap", "bt_right");
    Anchor(r, 0, 0, 0);

    r.CreateEffect("Zudude_Videv", 55, 55 * 100);
    r.CreateObjectGfx("bearer", 0);
    for (int i = 0; i < 55; i++)
        Pic(r, bearer, 255, MapStopX(i) + MapBearerOffset(i, 0) - MAP_HALF_WIDTH,
            MapStopY(i) + MapBearerOffset(i, 1) - MAP_HALF_HEIGHT, 20, 60, 50, KEY_HOLD);

    r.CreateEffect("particle_fstlevel", 12, 720);
    r.CreateObjectGfx("burst", 0);
    for (int f = 0; f < 12; f++)
        r.AddFrameGfx(TEXT_NONE, burst, f == 11 ? 0 : 255 - 20 * f, 255, 255, 255, 0, 0, 40 + 12 * f, 40 + 12 * f,
                      f * 8, 48, 48, KEY_HOLD, 1050, 1);

    // The tour's arrows point down onto the two scroll arrows at the sides (x -372 and 372, 96 high),
    // bobbing towards them, above the stones.
    r.CreateEffect("arrows_start", 8, 800);
    r.CreateObjectGfx("left", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(TEXT_NONE, arrow, 255, 255, 255, 255, -372, -64 + (f < 4 ? f : 8 - f) * 3, 100, 100, 0, 20, 56,
                      KEY_TWEEN, 1150, 0);
    r.CreateObjectGfx("right", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(TEXT_NONE, arrow, 255, 255, 255, 255, 372, -64 + (f < 4 ? f : 8 - f) * 3, 100, 100, 0, 20, 56,
                      KEY_TWEEN, 1150, 0);

    MapWindow(r, "Just_a_quick_tour", TEXT_TOUR_FIRST);
    for (int n = 0; n < 5; n++)
        MapWindow(r, "window_of_the_congratulation_" + (n + 1), TEXT_CONGRATULATION_FIRST + 4 * n);
}

ButtonFaces@ MAP_ARROW;

// ---------------------------------------------------------------------------------------------------
// Module "credits": effect "list" covers the whole screen (the landscape, dimmed) while the credits
// roll up over it, looping.

void ModuleCredits(CFResource@ r)
{
    r.CreateModule("credits");
    // The loading screen's landscape without its gold rules (the roll would cross them): the menu's own
    // picture would show its empty button box behind the roll.
    int texture = TextureOf(r, "credits_background", "gfx/menu/credits.png");
    int sky = r.AddSprite("credits_background", texture, 0, 0, 800, 600);
    int frames = 61;
    r.CreateEffect("list", frames, 24000);
    r.CreateObjectGfx("landscape", 0);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, sky, 255, 90, 100, 140, 0, 0, 100, 100, 0, 400, 300, KEY_HOLD, 1500, 0);
    r.CreateObjectGfx("roll", 0);
    for (int f = 0; f < frames; f++)
        Text(r, TEXT_CREDITS, 255, 235, 215, 160, 0, 320 - 880 * f / (frames - 1), 1501, KEY_TWEEN);
    // As a widget's visual it starts on "normal": the whole roll.
    r.AddNamedPart("normal", 0, frames - 1, 0);
}

// ---------------------------------------------------------------------------------------------------
// Module "Profile": the player dialogs, each with "show" and "hide".
// "delete_player": the shared question "Are you sure?" (exit, quit and delete all ask it); object 2
// child 0 is yes, object 3 child 0 is no.
// "new_player": object 1 child 0 is OK; "Create new player" shows the typed name centred on x 401 with
// its baseline at y 299 (spacing 0), where the caret effect "cursor" (3 frames, blinking) stands.
// "select_player": object 13 holds "bt_ok", "bt_new_player" and "bt_remove"; objects 35..44 hold the
// rows "bt_sel" (with the part "selected"); objects 2..11, 14..23 and 24..33 show "select_player_N",
// "rank_N" and "score_N".

void ModuleProfile(CFResource@ r)
{
    r.CreateModule("Profile");
    int large = TextureOf(r, "profile_panel_large", "gfx/profile/panel_large.png");
    int panelLarge = r.AddSprite("profile_panel_large", large, 0, 0, 560, 520);
    int rowTexture = TextureOf(r, "profile_row", "gfx/profile/row.png");
    int row = r.AddSprite("profile_row", rowTexture, 0, 0, 480, 30);
    int fieldTexture = TextureOf(r, "profile_field", "gfx/profile/field.png");
    int field = r.AddSprite("profile_field", fieldTexture, 0, 0, 260, 40);
    int caretTexture = TextureOf(r, "profile_caret", "gfx/profile/caret.png");
    int caret = r.AddSprite("profile_caret", caretTexture, 0, 0, 4, 26);

    r.CreateEffect("delete_player", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogPanelObject(r, DIALOG_PANEL, 480, 320, 3000);
    DialogText(r, "question", TEXT_QUESTION, 0, -30, 3001);
    DialogChild(r, "yes", "Common", "button_yes", -90, 80, 3002);
    DialogChild(r, "no", "Common", "button_no", 90, 80, 3002);
    DialogParts(r);

    r.CreateEffect("new_player", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogPanelObject(r, DIALOG_PANEL, 480, 320, 3000);
    DialogChild(r, "ok", "Common", "button_ok", 0, 95, 3002);
    DialogText(r, "title", TEXT_NEW_PLAYER_TITLE, 0, -70, 3001);
    DialogPicture(r, "field", field, 1, -6, 130, 20, 3001);
    DialogText(r, "name", TEXT_NEW_NAME, 1, -1, 3002);
    DialogParts(r);

    r.CreateEffect("cursor", 3, 750);
    r.CreateObjectGfx("caret", 0);
    Pic(r, caret, 255, 0, 0, 2, 20, 3003, KEY_HOLD);
    Pic(r, caret, 255, 0, 0, 2, 20, 3003, KEY_HOLD);
    Pic(r, caret, 0, 0, 0, 2, 20, 3003, KEY_HOLD);

    // A row of the player list: frames 0 normal | 1 hovered | 2 pressed | 3 selected | 4 disabled. Its
    // depth adds to the row object's (3001): the band lies on the panel, under the row's texts.
    r.CreateEffect("bt_sel", 5, 150);
    r.CreateObjectGfx("band", 0);
    Pic(r, row, 0, 0, 0, 240, 15, 0, KEY_HOLD);
    Pic(r, row, 110, 0, 0, 240, 15, 0, KEY_HOLD);
    Pic(r, row, 170, 0, 0, 240, 15, 0, KEY_HOLD);
    Pic(r, row, 255, 0, 0, 240, 15, 0, KEY_HOLD);
    Pic(r, row, 0, 0, 0, 240, 15, 0, KEY_HOLD);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 1, 1, 0);
    r.AddNamedPart("over", 1, 1, 0);
    r.AddNamedPart("leave", 0, 0, 0);
    r.AddNamedPart("down", 2, 2, 0);
    r.AddNamedPart("up", 1, 1, 0);
    r.AddNamedPart("selected", 3, 3, 0);
    r.AddNamedPart("disabled", 4, 4, 0);

    ButtonVisualAt(r, "bt_ok", BUTTON_LONG, TEXT_OK, 3002, -165, 215);
    ButtonVisualAt(r, "bt_new_player", BUTTON_LONG, TEXT_BUTTON_NEW_PLAYER, 3002, 0, 215);
    ButtonVisualAt(r, "bt_remove", BUTTON_LONG, TEXT_BUTTON_REMOVE, 3002, 165, 215);

    r.CreateEffect("select_player", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogPanelObject(r, panelLarge, 560, 520, 3000);
    DialogText(r, "title", TEXT_PLAYERS_TITLE, 0, -212, 3001);
    for (int i = 0; i < 10; i++)
        DialogText(r, "name_" + (i + 1), TEXT_PLAYER_NAME_FIRST + 3 * i, -215, -145 + 32 * i, 3002);
    DialogText(r, "heading_name", TEXT_HEADING_NAME, -215, -180, 3002);
    r.CreateObjectGfx("buttons", 0);
    r.SubstituteAnimation("Profile", "bt_ok");
    r.SubstituteAnimation("Profile", "bt_new_player");
    r.SubstituteAnimation("Profile", "bt_remove");
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Anchor(r, 0, 0, 0);
    for (int i = 0; i < 10; i++)
        DialogText(r, "rank_" + (i + 1), TEXT_PLAYER_RANK_FIRST + 3 * i, 30, -145 + 32 * i, 3002);
    for (int i = 0; i < 10; i++)
        DialogText(r, "score_" + (i + 1), TEXT_PLAYER_SCORE_FIRST + 3 * i, 215, -145 + 32 * i, 3002);
    DialogText(r, "heading_rank", TEXT_HEADING_RANK, 30, -180, 3002);
    for (int i = 0; i < 10; i++)
        DialogChild(r, "row_" + (i + 1), "Profile", "bt_sel", 0, -151 + 32 * i, 3001);
    DialogText(r, "heading_score", TEXT_HEADING_SCORE, 215, -180, 3002);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "Main_Menu_Options": effect "main" (with "show" and "hide") holds in object 0 the effect
// "controls", whose objects are the widgets: 0..2 the effects, music and ambience tracks
// ("Common"/"slider_track"), 3 the full-screen check box, 4 the game-cursor check box, 5 OK.

int PANEL_TALL;

void ModuleMainMenuOptions(CFResource@ r)
{
    r.CreateModule("Main_Menu_Options");
    int tall = TextureOf(r, "options_panel", "gfx/profile/panel_tall.png");
    PANEL_TALL = r.AddSprite("options_panel", tall, 0, 0, 520, 440);

    r.CreateEffect("controls", 1, 100);
    AnchoredChild(r, "effects", "Common", "slider_track", 85, -112, 3002, 1);
    AnchoredChild(r, "music", "Common", "slider_track", 85, -62, 3002, 1);
    AnchoredChild(r, "ambience", "Common", "slider_track", 85, -12, 3002, 1);
    AnchoredChild(r, "full_screen", "Common", "checkbox", 85, 38, 3002, 1);
    AnchoredChild(r, "cursor", "Common", "checkbox", 85, 88, 3002, 1);
    AnchoredChild(r, "ok", "Common", "button_ok", 0, 165, 3002, 1);

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogChild(r, "controls", "Main_Menu_Options", "controls", 0, 0, 0);
    DialogPanelObject(r, PANEL_TALL, 520, 440, 3000);
    DialogText(r, "title", TEXT_OPTIONS_TITLE, 0, -165, 3001);
    for (int i = 0; i < 5; i++)
        DialogText(r, "label_" + i, TEXT_OPTIONS_LABEL_FIRST + i, -215, -106 + 50 * i, 3001);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "DuelOptions": effect "main" (with "show" and "hide"): object 0 children 0 start and 1 cancel;
// object 3 child 0 the strength track ("Common"/"slider_track", 11 frames: 0..2 the apprentice, 3..8 the
// adept, 9 and 10 the archmage, so 0.5 and 1.0 land on their steps); object 4 child 0 the opponent
// ("opponent", frames 0 apprentice, 1 adept, 2 archmage); "duel_components_n" and
// "Extra_magic_points_00" beside their captions.

void ModuleDuelOptions(CFResource@ r)
{
    r.CreateModule("DuelOptions");
    int sheet = TextureOf(r, "duel_opponents", "gfx/duel/opponents.png");
    int first = SheetSprites(r, "duel_opponents", sheet, 120, 120, 3, 3);
    ButtonVisualAt(r, "bt_start", BUTTON_MEDIUM, TEXT_BUTTON_START, 3002, -90, 170);
    ButtonVisualAt(r, "bt_cancel", BUTTON_MEDIUM, TEXT_CANCEL, 3002, 90, 170);

    r.CreateEffect("opponent", 3, 300);
    r.CreateObjectGfx("portrait", 0);
    for (int f = 0; f < 3; f++)
        Pic(r, first + f, 255, 0, 0, 60, 60, 3002, KEY_HOLD);

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    r.CreateObjectGfx("buttons", 0);
    r.SubstituteAnimation("DuelOptions", "bt_start");
    r.SubstituteAnimation("DuelOptions", "bt_cancel");
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Anchor(r, 0, 0, 0);
    DialogPanelObject(r, PANEL_TALL, 520, 440, 3000);
    DialogText(r, "title", TEXT_DUEL_TITLE, 0, -170, 3001);
    DialogChild(r, "strength", "Common", "slider_track", 0, 40, 3002);
    DialogChild(r, "opponent", "DuelOptions", "opponent", 0, -75, 3002);
    DialogText(r, "strength_caption", TEXT_DUEL_STRENGTH, 0, 10, 3001);
    DialogText(r, "components_caption", TEXT_DUEL_COMPONENTS_CAPTION, -200, 95, 3001);
    DialogText(r, "components", TEXT_DUEL_COMPONENTS, 200, 97, 3001);
    DialogText(r, "mana_caption", TEXT_DUEL_MANA_CAPTION, -200, 130, 3001);
    DialogText(r, "mana", TEXT_DUEL_MANA, 200, 132, 3001);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "Field", the board layout. Effect "cell" has one object per cell, 100 in all; object n is cell
// number n and stands in for "cell_slot", whose object 0 stands in for "cell_tile" (the tile with its
// parts "normal", "normal_blink", "mana_blink", "normal_out" and "mana_out"; its object 0 carries the
// glint (child 0) and the looping mana marker (child 1)). The position of object n is the cell's centre
// relative to the screen centre; the board's centre is (BOARD_X, BOARD_Y) on screen, its right corner
// clear of the screen's edge.
//
// The cells lie on a 10 x 10 diamond lattice, 27 px apart in x and y along the diagonals. Counting u
// steps up-right (direction 0) from the bottom-left edge and v steps down-right (direction 1) from the
// top-left edge, the corners are: left (u 0, v 0), bottom (0, 9), top (9, 0), right (9, 9). The numbers
// that the game's rules name (the bottom-right edge 9, 19, 26, 33, 39, 44, 48, 51, 53, 54 on which the
// fifth bonus mode's figure walks; the left corner 0; the bottom-left edge 0..9; the ghosts entering at
// the top corner 99) fix the numbering:
//   u 0:        v 0..9 are cells 0..9 (the bottom-left edge, left corner 0, bottom corner 9)
//   u 1:        v 0..9 are cells 10..19
//   u 2..9:     the part from v = max(u, 3) to v 9 continues the count row by row (20..26, 27..33,
//               34..39, 40..44, 45..48, 49..51, 52..53, 54; each row ends on the bottom-right edge);
//               the part below v = max(u, 3) counts on from 55, row by row, each from v = max(u, 3) - 1
//               down to v 0 (so 99 is the top corner, 64 lies on the top-left edge).
// The levels' cell grids (content/levels) are written in this numbering.

// The board's centre on screen.
float BOARD_X = 515;
float BOARD_Y = 327;

int CellU(int n)
{
    if (n < 20)
        return n / 10;
    if (n < 55)
    {
        int start = 20;
        for (int u = 2; u <= 9; u++)
        {
            int low = u < 3 ? 3 : u;
            int count = 10 - low;
            if (n < start + count)
                return u;
            start += count;
        }
        return 9;
    }
    int first = 55;
    for (int u = 2; u <= 9; u++)
    {
        int count = u < 3 ? 3 : u;
        if (n < first + count)
            return u;
        first += count;
    }
    return 9;
}

int CellV(int n)
{
    if (n < 20)
        return n % 10;
    int u = CellU(n);
    int low = u < 3 ? 3 : u;
    if (n < 55)
    {
        int start = 20;
        for (int k = 2; k < u; k++)
            start += 10 - (k < 3 ? 3 : k);
        return low + (n - start);
    }
    int first = 55;
    for (int k = 2; k < u; k++)
        first += k < 3 ? 3 : k;
    return low - 1 - (n - first);
}

void FieldCells(CFResource@ r)
{
    int texture = TextureOf(r, "field_cell", "gfx/field/cell.png");
    int plain = SheetSprites(r, "field_cell", texture, 56, 56, 2, 2);
    int manaTexture = TextureOf(r, "field_mana", "gfx/field/mana.png");
    int mana = r.AddSprite("field_mana", manaTexture, 0, 0, 32, 32);

    r.CreateEffect("cell_glint", 1, 100);
    r.CreateObjectGfx("none", 0);
    Nothing(r, 3);

    // The mana marker breathes while it lasts.
    r.CreateEffect("cell_mana", 8, 1200);
    r.CreateObjectGfx("marker", 0);
    for (int f = 0; f < 8; f++)
        PicScaled(r, mana, 150 + (f < 4 ? f : 8 - f) * 25, 0, 0, 90 + (f < 4 ? f : 8 - f) * 5, 16, 16, 3, KEY_TWEEN);

    // frames: 0 normal | 1-6 normal_blink | 7-12 mana_blink | 13-18 normal_out | 19-24 mana_out
    r.CreateEffect("cell_tile", 25, 25 * 40);
    r.CreateObjectGfx("marks", 0);
    r.SubstituteAnimation("Field", "cell_glint");
    r.SubstituteAnimation("Field", "cell_mana");
    for (int f = 0; f < 25; f++)
        Anchor(r, 0, 0, 3);
    r.CreateObjectGfx("tile", 0);
    Pic(r, plain, 255, 0, 0, 28, 28, 2, KEY_HOLD);
    for (int f = 0; f < 6; f++)
        PicScaled(r, plain, 255 * (f + 1) / 6, 0, 0, 70 + f * 6, 28, 28, 2, KEY_HOLD);
    for (int f = 0; f < 6; f++)
        PicScaled(r, plain + 1, 255 * (f + 1) / 6, 0, 0, 70 + f * 6, 28, 28, 2, KEY_HOLD);
    for (int f = 0; f < 6; f++)
        PicScaled(r, plain, 255 - 255 * (f + 1) / 6, 0, 0, 100 - f * 5, 28, 28, 2, KEY_HOLD);
    for (int f = 0; f < 6; f++)
        PicScaled(r, plain + 1, 255 - 255 * (f + 1) / 6, 0, 0, 100 - f * 5, 28, 28, 2, KEY_HOLD);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("normal_blink", 1, 6, 0);
    r.AddNamedPart("mana_blink", 7, 12, 0);
    r.AddNamedPart("normal_out", 13, 18, 0);
    r.AddNamedPart("mana_out", 19, 24, 0);

    r.CreateEffect("cell_slot", 1, 100);
    AnchoredChild(r, "tile", "Field", "cell_tile", 0, 0, 2, 1);

    r.CreateEffect("cell", 1, 100);
    for (int n = 0; n < 100; n++)
    {
        int u = CellU(n);
        int v = CellV(n);
        float x = BOARD_X - 400 - 243 + (u + v) * 27;
        float y = BOARD_Y - 300 + (v - u) * 27;
        AnchoredChild(r, "c" + n, "Field", "cell_slot", x, y, 2, 1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Module "Interface", the in-game screen's own parts. "main" holds the panels where the screen lays them
// out (children "item_scroll_1s", "item_scroll_2s", "mana_indicator", "mana_indicator_2", "magic_scroll",
// "move_indicator"); "stage" shows the level's name, number and the score; "bt_menu" and "bt_rules" are
// the screen's buttons (the code places them in the bottom-right corner); "mouse_particle" follows the
// pointer.

int TEXT_LEVEL;
int TEXT_LEVEL_N;
int TEXT_MENU;
int TEXT_RULES;
int TEXT_RESTART;

void DeclareInGameTexts(CFResource@ r)
{
    TEXT_LEVEL = AddTextEntry(r, "level", FONT_TITLE, 300, ALIGN_RIGHT);
    TEXT_LEVEL_N = AddTextEntry(r, "level_N", FONT_TITLE, 301, ALIGN_LEFT);
    AddTextEntry(r, "Level_00", FONT_BODY, 302, ALIGN_CENTER);
    AddTextEntry(r, "stageN", FONT_BODY, 303, ALIGN_CENTER);
    AddTextEntry(r, "tooltips_Level", FONT_BODY, 304, ALIGN_CENTER);
    AddTextEntry(r, "Duel_string", FONT_BODY, 305, ALIGN_CENTER);
    AddTextEntry(r, "tooltips_Bonus", FONT_BODY, 306, ALIGN_CENTER);
    TEXT_MENU = AddTextEntry(r, "ingame_menu", FONT_BODY, 307, ALIGN_CENTER);
    TEXT_RULES = AddTextEntry(r, "ingame_rules", FONT_BODY, 308, ALIGN_CENTER);
    TEXT_RESTART = AddTextEntry(r, "ingame_restart", FONT_BODY, 309, ALIGN_CENTER);
}

// The move counter: the orb with the number of moves found, and its label beside it. Frames 0..10 count
// up (frame n shows n), frames 10..20 count down (frame 10 + k shows 10 - k); the code plays the stretch
// between two counts. Frame 0 is the bare orb: the counter rests there before the board's first count,
// and all through a bonus game, whose boards count no moves, so it claims none; a count of none is
// frame 20. The orb is drawn a little larger than its picture so that ten reads clearly.
void MoveIndicator(CFResource@ r, int orb, float x, float y, int depth)
{
    int first = AddTextEntry(r, "move_count_0", FONT_TITLE, 2700, ALIGN_CENTER);
    for (int n = 1; n < 10; n++)
        AddTextEntry(r, "move_count_" + n, FONT_TITLE, 2700 + n, ALIGN_CENTER);
    // Ten, the one count of two figures, is set a little closer so that it stays inside the orb.
    AddSpacedTextEntry(r, "move_count_10", FONT_TITLE, 2710, -3, ALIGN_CENTER);
    // The label stands right of the orb in two short lines, clear of the board's edge (the potion stands
    // left of it).
    int label = AddTextEntry(r, "move_count_label", FONT_BODY, 2711, ALIGN_LEFT);
    r.CreateEffect("move_indicator", 21, 21 * 40);
    r.CreateObjectGfx("orb", 0);
    for (int f = 0; f < 21; f++)
        PicScaled(r, orb, 255, x, y, 120, 20, 20, depth, KEY_HOLD);
    r.CreateObjectGfx("count", 0);
    Nothing(r, depth + 1);
    for (int f = 1; f < 21; f++)
        Text(r, first + (f <= 10 ? f : 20 - f), 255, 255, 241, 184, x, y + 12, depth + 1, KEY_HOLD);
    r.CreateObjectGfx("label", 0);
    Nothing(r, depth + 1);
    for (int f = 1; f < 21; f++)
        Text(r, label, 255, 200, 214, 255, x + 30, y - 4, depth + 1, KEY_HOLD);
}

// The magic scroll, the spell panel left of the board (its parchment spans x -265..-165, y -25..85 from the
// screen centre). Effect "magic_scroll": frames 0 rolled up | 1-6 "show" (unrolls) | 7-12 "hide" (rolls
// up); the code stops it on frame 0 and its children play on their own. Object 0 stands in for the
// indicator ("magic_indicator": parts "none", "down", "top"); object 1 is the parchment; object 2 for the
// three spell buttons ("spell_button_1".."_3", button parts) and then the three rubies ("spell_ruby_1"..
// "_3": parts "ruby_1".."ruby_3" show the spell's strength 0..2); objects 3..5 the costs ("mana_cost_1"..
// "mana_cost_3", written by the code).
int SCROLL_X = -265;
int SCROLL_Y = -25;

// The alpha of the scroll's spells and the height (per cent) of its parchment at frame f.
int ScrollOpenAlpha(int f)
{
    if (f == 0 || f == 12) return 0;
    if (f <= 6) return 255 * f / 6;
    return 255 - 255 * (f - 6) / 6;
}

float ScrollOpenHeight(int f)
{
    return 12 + 88 * ScrollOpenAlpha(f) / 255.0;
}

void MagicScroll(CFResource@ r)
{
    int scroll = TextureOf(r, "magic_scroll", "gfx/interface/magic_scroll.png");
    int parchment = r.AddSprite("magic_scroll", scroll, 0, 0, 100, 110);
    int buttons = TextureOf(r, "spell_buttons", "gfx/interface/spell_buttons.png");
    int ruby = TextureOf(r, "spell_ruby", "gfx/interface/spell_ruby.png");
    int firstRuby = SheetSprites(r, "spell_ruby", ruby, 16, 16, 3, 3);
    int firstCost = AddTextEntry(r, "mana_cost_1", FONT_BODY, 310, ALIGN_LEFT);
    AddTextEntry(r, "mana_cost_2", FONT_BODY, 311, ALIGN_LEFT);
    AddTextEntry(r, "mana_cost_3", FONT_BODY, 312, ALIGN_LEFT);
    int rowY = SCROLL_Y + 24;
    for (int s = 0; s < 3; s++)
    {
        ButtonFaces faces;
        faces.normal = r.AddSprite("spell_button_" + s + "_0", buttons, 0, s * 32, 32, 32);
        faces.over = r.AddSprite("spell_button_" + s + "_1", buttons, 32, s * 32, 32, 32);
        faces.down = r.AddSprite("spell_button_" + s + "_2", buttons, 64, s * 32, 32, 32);
        faces.disabled = r.AddSprite("spell_button_" + s + "_3", buttons, 96, s * 32, 32, 32);
        faces.width = 32;
        faces.height = 32;
        ButtonVisualAt(r, "spell_button_" + (s + 1), faces, -1, 320, SCROLL_X + 30, rowY + s * 31);

        r.CreateEffect("spell_ruby_" + (s + 1), 3, 300);
        r.CreateObjectGfx("ruby", 0);
        for (int f = 0; f < 3; f++)
            Pic(r, firstRuby + f, 255, SCROLL_X + 56, rowY + s * 31, 8, 8, 321, KEY_HOLD);
        for (int f = 0; f < 3; f++)
            r.AddNamedPart("ruby_" + (f + 1), f, f, 0);
    }

    r.CreateEffect("magic_indicator", 13, 13 * 50);
    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < 13; f++)
        r.AddFrameGfx(TEXT_NONE, firstRuby + 2, ScrollOpenAlpha(f), 255, 255, 255, SCROLL_X + 50, SCROLL_Y + 2, 100, 100, 0,
                      8, 8, KEY_HOLD, 322, 0);
    r.AddNamedPart("none", 0, 0, 0);
    r.AddNamedPart("down", 1, 6, 0);
    r.AddNamedPart("top", 7, 12, 0);

    r.CreateEffect("magic_scroll", 13, 13 * 50);
    r.CreateObjectGfx("indicator", 0);
    r.SubstituteAnimation("Interface", "magic_indicator");
    for (int f = 0; f < 13; f++)
        Anchor(r, 0, 0, 0);
    r.CreateObjectGfx("parchment", 0);
    for (int f = 0; f < 13; f++)
        r.AddFrameGfx(TEXT_NONE, parchment, 255, 255, 255, 255, SCROLL_X, SCROLL_Y, 100, ScrollOpenHeight(f), 0, 0, 0,
                      KEY_HOLD, 300, 0);
    r.CreateObjectGfx("spells", 0);
    for (int s = 1; s <= 3; s++)
        r.SubstituteAnimation("Interface", "spell_button_" + s);
    for (int s = 1; s <= 3; s++)
        r.SubstituteAnimation("Interface", "spell_ruby_" + s);
    for (int f = 0; f < 13; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, ScrollOpenAlpha(f), 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    for (int s = 0; s < 3; s++)
    {
        r.CreateObjectGfx("cost" + (s + 1), 0);
        for (int f = 0; f < 13; f++)
            Text(r, firstCost + s, ScrollOpenAlpha(f), 42, 27, 12, SCROLL_X + 68, rowY + s * 31 + 7, 323, KEY_HOLD);
    }
    r.AddNamedPart("show", 1, 6, 0);
    r.AddNamedPart("hide", 7, 12, 0);
}

void InterfaceInGame(CFResource@ r)
{
    DeclareInGameTexts(r);
    ButtonFaces@ faces = AddButtonFaces(r, "ingame_button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisual(r, "bt_menu", faces, TEXT_MENU, 800);
    ButtonVisual(r, "bt_rules", faces, TEXT_RULES, 800);

    int spark = TextureOf(r, "mouse_spark", "gfx/interface/spark.png");
    int sparkSprite = r.AddSprite("mouse_spark", spark, 0, 0, 32, 32);
    r.CreateEffect("mouse_particle", 6, 600);
    r.CreateObjectGfx("spark", 0);
    for (int f = 0; f < 6; f++)
        r.AddFrameGfx(TEXT_NONE, sparkSprite, 200 - f * 20, 255, 255, 255, 0, 0, 50 + f * 6, 50 + f * 6, f * 30,
                      16, 16, KEY_HOLD, 950, 0);

    MagicScroll(r);
    int orb = TextureOf(r, "move_orb", "gfx/interface/move_orb.png");
    MoveIndicator(r, r.AddSprite("move_orb", orb, 0, 0, 40, 40), -215, 100, 300);

    r.CreateEffect("main", 1, 100);
    AnchoredChild(r, "scroll_1", "Interface", "item_scroll_1s", -187, 250, 0, 1);
    AnchoredChild(r, "scroll_2", "Interface", "item_scroll_2s", -187, 250, 0, 1);
    AnchoredChild(r, "mana", "Interface", "mana_indicator", -250, 170, 0, 1);
    AnchoredChild(r, "mana_2", "Interface", "mana_indicator_2", -250, 170, 0, 1);
    AnchoredChild(r, "magic", "Interface", "magic_scroll", 0, 0, 0, 1);
    AnchoredChild(r, "moves", "Interface", "move_indicator", 0, 0, 0, 1);

    r.CreateEffect("stage", 1, 100);
    r.CreateObjectGfx("level", 0);
    Text(r, TEXT_LEVEL, 255, 235, 215, 160, -60, -272, 20, KEY_HOLD);
    r.CreateObjectGfx("number", 0);
    Text(r, TEXT_LEVEL_N, 255, 255, 241, 184, -52, -272, 20, KEY_HOLD);
    r.CreateObjectGfx("score", 0);
    Text(r, TEXT_SCORE, 255, 255, 241, 184, -56, -244, 20, KEY_HOLD);
}

// ---------------------------------------------------------------------------------------------------
// Modules "Background_1".."Background_5": the in-game screen of each location. Effect "main": object 0
// stands in for "scene" (child 0) and "frame" (child 1); object 1 for the panels ("Interface"/"main");
// object 2 for the level's name and score ("Interface"/"stage"). Object 11 of "scene" stands in for the
// hint character's "giggle", whose object 0 carries its 22 state animations "giggle_0".."giggle_21" in
// order. "frame" holds "frame_inner", which holds "frame_glow", the gold diamond around the board that the
// boards hide while the field comes into view.

// One state of the hint character: `frames` frames over `ms`, the picture moved by (dx, dy) and turned
// by `angle` degrees at the middle of the state and back, scaled by `grow` per cent more at the middle.
void GiggleState(CFResource@ r, string@ effect, int sprite, int frames, int ms, float dx, float dy, float angle,
                 float grow, int fadeIn)
{
    r.CreateEffect(effect, frames, ms);
    r.CreateObjectGfx("body", 0);
    for (int f = 0; f < frames; f++)
    {
        float t = float(f) / (frames - 1);
        float m = t < 0.5 ? t * 2 : (1 - t) * 2;
        int alpha = 255;
        if (fadeIn == 1)
            alpha = int(255 * t);
        r.AddFrameGfx(TEXT_NONE, sprite, alpha, 255, 255, 255, dx * m, dy * m, 100 + grow * m, 100 + grow * m,
                      angle * m, 60, 175, KEY_TWEEN, 30, 0);
    }
}

void ModuleBackground(CFResource@ r, int stage)
{
    r.CreateModule("Background_" + stage);
    int sky = TextureOf(r, "background_" + stage, "gfx/background/stage" + stage + ".png");
    int skySprite = r.AddSprite("background_" + stage, sky, 0, 0, 800, 600);
    int frame = TextureOf(r, "board_frame", "gfx/background/frame.png");
    int frameSprite = r.AddSprite("board_frame", frame, 0, 0, 600, 600);
    int giggle = TextureOf(r, "giggle", "gfx/background/giggle.png");
    int giggleSprite = r.AddSprite("giggle", giggle, 0, 0, 120, 180);

    // 0 opening, 1 rest, 2..11 gestures, 12..13 clicked, 14 side click, 15..17 praise, 18 chain praise,
    // 19 unused, 20 stuck, 21 before the level's end.
    GiggleState(r, "giggle_0", giggleSprite, 10, 900, 0, 0, 0, 0, 1);
    GiggleState(r, "giggle_1", giggleSprite, 8, 2400, 0, -2, 0, 1, 0);
    GiggleState(r, "giggle_2", giggleSprite, 8, 900, 0, -10, 0, 0, 0);
    GiggleState(r, "giggle_3", giggleSprite, 8, 900, 0, 0, 8, 0, 0);
    GiggleState(r, "giggle_4", giggleSprite, 8, 900, 0, 0, -8, 0, 0);
    GiggleState(r, "giggle_5", giggleSprite, 10, 1200, 6, -6, 4, 4, 0);
    GiggleState(r, "giggle_6", giggleSprite, 8, 800, -6, 0, -4, 0, 0);
    GiggleState(r, "giggle_7", giggleSprite, 8, 800, 6, 0, 4, 0, 0);
    GiggleState(r, "giggle_8", giggleSprite, 8, 1000, 0, -4, 0, 8, 0);
    GiggleState(r, "giggle_9", giggleSprite, 12, 1400, 0, -16, 0, 0, 0);
    GiggleState(r, "giggle_10", giggleSprite, 8, 900, 0, 4, 0, -6, 0);
    GiggleState(r, "giggle_11", giggleSprite, 10, 1200, 0, 0, 14, 0, 0);
    GiggleState(r, "giggle_12", giggleSprite, 8, 600, 0, -12, -10, 0, 0);
    GiggleState(r, "giggle_13", giggleSprite, 8, 600, 0, 6, 10, -8, 0);
    GiggleState(r, "giggle_14", giggleSprite, 8, 600, 8, -4, 12, 0, 0);
    GiggleState(r, "giggle_15", giggleSprite, 12, 1600, 0, -20, 0, 12, 0);
    GiggleState(r, "giggle_16", giggleSprite, 10, 1200, 0, -14, 0, 6, 0);
    GiggleState(r, "giggle_17", giggleSprite, 10, 1200, 0, -10, -10, 6, 0);
    GiggleState(r, "giggle_18", giggleSprite, 8, 900, 0, -8, 6, 4, 0);
    GiggleState(r, "giggle_19", giggleSprite, 8, 900, 0, 0, 0, 0, 0);
    GiggleState(r, "giggle_20", giggleSprite, 8, 1600, 0, 6, -6, -4, 0);
    GiggleState(r, "giggle_21", giggleSprite, 8, 900, 0, -6, 0, 4, 0);

    r.CreateEffect("giggle", 1, 100);
    r.CreateObjectGfx("states", 0);
    for (int s = 0; s <= 21; s++)
        r.SubstituteAnimation("Background_" + stage, "giggle_" + s);
    Anchor(r, 0, 0, 30);

    r.CreateEffect("scene", 1, 100);
    r.CreateObjectGfx("sky", 0);
    Pic(r, skySprite, 255, 0, 0, 400, 300, 0, KEY_HOLD);
    for (int o = 1; o <= 10; o++)
    {
        r.CreateObjectGfx("spare" + o, 0);
        Nothing(r, 1);
    }
    AnchoredChild(r, "giggle", "Background_" + stage, "giggle", 110 - 400, 230 - 300, 30, 1);

    r.CreateEffect("frame_glow", 1, 100);
    r.CreateObjectGfx("glow", 0);
    Pic(r, frameSprite, 255, BOARD_X - 400, BOARD_Y - 300, 300, 300, 4, KEY_HOLD);
    r.CreateEffect("frame_inner", 1, 100);
    AnchoredChild(r, "glow", "Background_" + stage, "frame_glow", 0, 0, 4, 1);
    r.CreateEffect("frame", 1, 100);
    AnchoredChild(r, "inner", "Background_" + stage, "frame_inner", 0, 0, 4, 1);

    r.CreateEffect("main", 1, 100);
    r.CreateObjectGfx("scene", 0);
    r.SubstituteAnimation("Background_" + stage, "scene");
    r.SubstituteAnimation("Background_" + stage, "frame");
    Anchor(r, 0, 0, 0);
    AnchoredChild(r, "panels", "Interface", "main", 0, 0, 0, 1);
    AnchoredChild(r, "stage", "Interface", "stage", 0, 0, 0, 1);
}

// ---------------------------------------------------------------------------------------------------
// Module "DoviveZezuv": the hint character's windows, one effect per window the game names, each a
// parchment slip beside the character with two lines of text, "show" fading it in and "hide" out. The
// code builds it at the screen centre and takes a press strictly inside x 150..420, y 60..145 as a click
// on it; the keys place the slip's whole picture inside that box (x 151..419, y 61..144). Object 2 of
// "giggle_restart_level" is the restart button ("bt_restart"), which the screen makes clickable.
// The tutorial's windows carry buttons the board makes clickable: objects 2 and 3 of "giggle_yes_no"
// (yes: the lesson, no: no tutorial) and of "giggle_shut_up" (no: hints off, yes: hints on), object 6 of
// "giggle_tutor_7" (the lesson again); "mouse_anim" points at the lesson's cell.

int HINT_WINDOW;
float HINT_WINDOW_WIDTH = 268;
float HINT_WINDOW_HEIGHT = 83;
int TEXT_GO_ON;  // "Click here to go on", the third line of a tip that waits for a click
ButtonFaces@ HINT_BUTTON;

// The slip of a hint window, object 0, fading with the window: x 151..419, y 61..144 on the screen.
void HintSlip(CFResource@ r, int frames, int steps)
{
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, HINT_WINDOW, HintAlpha(f, steps), -115, -198, HINT_WINDOW_WIDTH / 2, 41, 1500, KEY_HOLD);
}

// A hint window of two lines (or of one line over the restart button). A tip that holds the board until
// the player clicks inside its box (`waitsForClick`) says so on a third line.
void HintWindow(CFResource@ r, string@ name, int line, bool withButton, bool waitsForClick = false)
{
    int first = AddTextEntry(r, name + "_a", FONT_BODY, line, ALIGN_CENTER);
    int second = AddTextEntry(r, name + "_b", FONT_BODY, line + 1, ALIGN_CENTER);
    int steps = 6;
    int frames = steps * 2;
    r.CreateEffect(name, frames, frames * 40);
    HintSlip(r, frames, steps);
    r.CreateObjectGfx("line1", 0);
    for (int f = 0; f < frames; f++)
        Text(r, first, f < steps ? 255 * (f + 1) / steps : 255 - 255 * (f - steps + 1) / steps, 42, 27, 12, -115,
             waitsForClick ? -217 : -218, 1501, KEY_HOLD);
    if (withButton)
    {
        r.CreateObjectGfx("button", 0);
        r.SubstituteAnimation("DoviveZezuv", "bt_restart");
        for (int f = 0; f < frames; f++)
            r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, f < steps ? 255 * (f + 1) / steps : 255 - 255 * (f - steps + 1) / steps,
                          255, 255, 255, -115, -182, 100, 100, 0, 0, 0, KEY_HOLD, 1502, 0);
    }
    else
    {
        r.CreateObjectGfx("line2", 0);
        for (int f = 0; f < frames; f++)
            Text(r, second, f < steps ? 255 * (f + 1) / steps : 255 - 255 * (f - steps + 1) / steps, 42, 27, 12,
                 -115, -194, 1501, KEY_HOLD);
    }
    if (waitsForClick)
    {
        r.CreateObjectGfx("go_on", 0);
        for (int f = 0; f < frames; f++)
            Text(r, TEXT_GO_ON, HintAlpha(f, steps), 125, 85, 40, -115, -171, 1501, KEY_HOLD);
    }
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, frames - 1, 0);
}

// The alpha of a hint window's objects at frame f: "show" fades in over `steps` frames, "hide" out.
int HintAlpha(int f, int steps)
{
    return f < steps ? 255 * (f + 1) / steps : 255 - 255 * (f - steps + 1) / steps;
}

// A button of a hint window: an object standing in for the button visual `visual` at (x, y), scaled,
// fading with the window.
void HintButtonObject(CFResource@ r, string@ name, string@ visual, float x, float y, int scale, int frames,
                      int steps)
{
    r.CreateObjectGfx(name, 0);
    r.SubstituteAnimation("DoviveZezuv", visual);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, HintAlpha(f, steps), 255, 255, 255, x, y, scale, scale, 0, 0, 0,
                      KEY_HOLD, 1502, 0);
}

// One line of a hint window's text at height y.
void HintLine(CFResource@ r, string@ name, int text, float y, int frames, int steps)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < frames; f++)
        Text(r, text, HintAlpha(f, steps), 42, 27, 12, -115, y, 1501, KEY_HOLD);
}

// A hint window that asks: object 0 the panel, 1 the question's first line, 2 and 3 the answer buttons
// (`first` left, `second` right; the board builds its buttons on these two), 4 the second line.
void HintQuestionWindow(CFResource@ r, string@ name, int line, string@ first, string@ second)
{
    int question = AddTextEntry(r, name + "_a", FONT_BODY, line, ALIGN_CENTER);
    int more = AddTextEntry(r, name + "_b", FONT_BODY, line + 1, ALIGN_CENTER);
    int steps = 6;
    int frames = steps * 2;
    r.CreateEffect(name, frames, frames * 40);
    HintSlip(r, frames, steps);
    HintLine(r, "line1", question, -219, frames, steps);
    HintButtonObject(r, "first", first, -175, -171, 70, frames, steps);
    HintButtonObject(r, "second", second, -55, -171, 70, frames, steps);
    HintLine(r, "line2", more, -201, frames, steps);
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, frames - 1, 0);
}

// The first-chain lesson's window: object 0 the panel, 1 and 2 the two lines, 3 to 5 a small chain of
// three rings joined by arrows (what the player is asked to draw), 6 the button that shows the lesson
// again (the board builds it and keeps it hidden until the pointing mouse has finished).
void HintLessonWindow(CFResource@ r, string@ name, int line, string@ replay)
{
    int first = AddTextEntry(r, name + "_a", FONT_BODY, line, ALIGN_CENTER);
    int second = AddTextEntry(r, name + "_b", FONT_BODY, line + 1, ALIGN_CENTER);
    int steps = 6;
    int frames = steps * 2;
    r.CreateEffect(name, frames, frames * 40);
    HintSlip(r, frames, steps);
    HintLine(r, "line1", first, -219, frames, steps);
    HintLine(r, "line2", second, -201, frames, steps);
    for (int k = 0; k < 3; k++)
    {
        r.CreateObjectGfx("chain" + k, 0);
        for (int f = 0; f < frames; f++)
            PicScaled(r, FIELD_FIRST + 20, HintAlpha(f, steps), -215 + k * 30, -171, 60, 24, 24, 1501, KEY_HOLD);
    }
    HintButtonObject(r, "replay", replay, -50, -171, 70, frames, steps);
    r.AddNamedPart("show", 0, steps - 1, 0);
    r.AddNamedPart("hide", steps, frames - 1, 0);
}

// "mouse_anim": the lesson's pointing mouse, made at the lesson's cell. It glides in from the lower
// right onto the cell, presses twice (the pointer dips, a ring flashes on the cell) and rests there;
// played once.
void LessonMouse(CFResource@ r)
{
    int glide = 10;
    int frames = glide + 10;
    r.CreateEffect("mouse_anim", frames, frames * 80);
    r.CreateObjectGfx("ring", 0);
    for (int f = 0; f < frames; f++)
    {
        int t = f - glide;
        bool flash = t == 1 || t == 2 || t == 5 || t == 6;
        PicScaled(r, FIELD_FIRST + 20, flash ? 255 : 0, 0, 0, flash ? 110 : 90, 24, 24, 2000, KEY_HOLD);
    }
    r.CreateObjectGfx("pointer", 0);
    for (int f = 0; f < frames; f++)
    {
        float x = 0;
        float y = 0;
        if (f < glide)
        {
            x = 120.0 * (glide - 1 - f) / (glide - 1);
            y = 90.0 * (glide - 1 - f) / (glide - 1);
        }
        int t = f - glide;
        bool pressed = t == 1 || t == 2 || t == 5 || t == 6;
        PicScaled(r, CURSOR_FIRST, 255, x, y + (pressed ? 3 : 0), pressed ? 90 : 110, 5, 5, 2001, KEY_HOLD);
    }
}

void ModuleDoviveZezuv(CFResource@ r)
{
    r.CreateModule("DoviveZezuv");
    int panel = TextureOf(r, "hint_window", "gfx/interface/hint_window.png");
    HINT_WINDOW = r.AddSprite("hint_window", panel, 0, 0, HINT_WINDOW_WIDTH, HINT_WINDOW_HEIGHT);
    @HINT_BUTTON = AddButtonFaces(r, "hint_button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisual(r, "bt_restart", HINT_BUTTON, TEXT_RESTART, 1510);
    ButtonVisual(r, "bt_hint_yes", HINT_BUTTON, TEXT_YES, 1510);
    ButtonVisual(r, "bt_hint_no", HINT_BUTTON, TEXT_NO, 1510);
    ButtonVisual(r, "bt_hint_replay", HINT_BUTTON, AddTextEntry(r, "hint_replay", FONT_BODY, 1180, ALIGN_CENTER),
                 1510);
    LessonMouse(r);
    TEXT_GO_ON = AddTextEntry(r, "hint_go_on", FONT_BODY, 1181, ALIGN_CENTER);
    HintWindow(r, "giggle_wnd_1", 1000, false);
    HintWindow(r, "giggle_wnd_2", 1002, false);
    HintWindow(r, "giggle_wnd_3", 1004, false);
    HintWindow(r, "giggle_wnd_4", 1006, false);
    HintWindow(r, "giggle_wnd_5", 1008, false);
    HintWindow(r, "giggle_wnd_6", 1010, false);
    HintWindow(r, "giggle_wnd_7", 1012, false);
    HintWindow(r, "giggle_wnd_8", 1014, false);
    HintWindow(r, "giggle_wnd_9", 1016, false);
    HintWindow(r, "giggle_wnd_10", 1018, false);
    HintWindow(r, "giggle_wnd_11", 1020, false);
    HintWindow(r, "giggle_wnd_12", 1022, false);
    HintWindow(r, "giggle_wnd_13", 1024, false);
    HintWindow(r, "giggle_wnd_14", 1026, false);
    HintWindow(r, "giggle_wnd_15", 1028, false);
    HintWindow(r, "giggle_wnd_16", 1030, false);
    HintWindow(r, "giggle_wnd_17", 1032, false);
    HintWindow(r, "giggle_wnd_18", 1034, false);
    HintWindow(r, "giggle_wnd_19", 1036, false);
    HintWindow(r, "giggle_wnd_21", 1038, false);
    HintWindow(r, "giggle_wnd_22", 1040, false);
    HintWindow(r, "giggle_wnd_23", 1042, false);
    HintWindow(r, "giggle_wnd_24", 1044, false);
    HintWindow(r, "giggle_wnd_25", 1046, false);
    HintWindow(r, "giggle_wnd_27", 1048, false);
    HintWindow(r, "giggle_wnd_28", 1050, false);
    HintWindow(r, "giggle_wnd_29", 1052, false);
    HintWindow(r, "giggle_wnd_30", 1054, false);
    HintWindow(r, "giggle_wnd_31", 1056, false);
    HintWindow(r, "giggle_wnd_33", 1058, false);
    HintWindow(r, "giggle_wnd_34", 1060, false);
    HintWindow(r, "giggle_wnd_35", 1062, false);
    HintWindow(r, "giggle_wnd_36", 1064, false);
    HintWindow(r, "giggle_wnd_37", 1066, false);
    HintWindow(r, "giggle_wnd_38", 1068, false);
    HintWindow(r, "giggle_wnd_39", 1070, false);
    HintWindow(r, "giggle_wnd_40", 1072, false);
    HintWindow(r, "giggle_wnd_41", 1074, false);
    HintWindow(r, "giggle_wnd_42", 1076, false);
    HintWindow(r, "giggle_wnd_43", 1078, false);
    HintWindow(r, "giggle_wnd_44", 1080, false);
    HintWindow(r, "giggle_10_12", 1082, false);
    HintWindow(r, "giggle_10_13", 1084, false);
    HintWindow(r, "giggle_10_14", 1086, false);
    HintWindow(r, "giggle_10_15", 1088, false);
    HintWindow(r, "giggle_10_16", 1090, false);
    HintWindow(r, "giggle_10_17", 1092, false);
    HintWindow(r, "giggle_10_18", 1094, false);
    HintWindow(r, "giggle_10_19", 1096, false);
    HintWindow(r, "giggle_10_20", 1098, false);
    HintWindow(r, "giggle_10_21", 1100, false);
    HintWindow(r, "giggle_tutor_6", 1102, false);
    HintWindow(r, "giggle_tutor_potion_low", 1104, false);
    HintQuestionWindow(r, "giggle_yes_no", 1106, "bt_hint_yes", "bt_hint_no");
    HintQuestionWindow(r, "giggle_shut_up", 1108, "bt_hint_no", "bt_hint_yes");
    HintLessonWindow(r, "giggle_tutor_7", 1110, "bt_hint_replay");
    HintWindow(r, "inf_wnd_5", 1112, false, true);
    HintWindow(r, "inf_wnd_6", 1114, false, true);
    HintWindow(r, "inf_wnd_7", 1116, false, true);
    HintWindow(r, "inf_wnd_8", 1118, false, true);
    HintWindow(r, "inf_wnd_11", 1120, false, true);
    HintWindow(r, "inf_wnd_19", 1122, false, true);
    HintWindow(r, "inf_wnd_16", 1124, false, true);
    HintWindow(r, "inf_wnd_25", 1126, false, true);
    HintWindow(r, "inf_wnd_12", 1128, false, true);
    HintWindow(r, "inf_wnd_13", 1130, false, true);
    HintWindow(r, "inf_wnd_14", 1132, false, true);
    HintWindow(r, "inf_wnd_15", 1134, false, true);
    HintWindow(r, "inf_wnd_17", 1136, false, true);
    HintWindow(r, "inf_wnd_18", 1138, false, true);
    HintWindow(r, "inf_wnd_20", 1140, false, true);
    HintWindow(r, "inf_wnd_21", 1142, false, true);
    HintWindow(r, "inf_wnd_22", 1144, false, true);
    HintWindow(r, "inf_wnd_23", 1146, false, true);
    HintWindow(r, "inf_wnd_24", 1148, false, true);
    HintWindow(r, "inf_wnd_26", 1150, false);
    HintWindow(r, "inf_wnd_27", 1152, false);
    HintWindow(r, "inf_wnd_29", 1154, false, true);
    HintWindow(r, "inf_wnd_30", 1156, false, true);
    HintWindow(r, "inf_wnd_36", 1158, false, true);
    HintWindow(r, "inf_wnd_37", 1160, false, true);
    HintWindow(r, "inf_wnd_39", 1162, false, true);
    HintWindow(r, "inf_wnd_40", 1164, false, true);
    HintWindow(r, "inf_wnd_33", 1166, false, true);
    HintWindow(r, "inf_wnd_34", 1168, false, true);
    HintWindow(r, "inf_wnd_35", 1170, false, true);
    HintWindow(r, "inf_wnd_31", 1172, false, true);
    HintWindow(r, "inf_wnd_32", 1174, false, true);
    HintWindow(r, "giggle_restart_level", 1176, true);
    HintWindow(r, "no_more_matches_1", 1178, false);
}

// ---------------------------------------------------------------------------------------------------
// The bonus games. Kept apart from the regular board's modules; the code names:
// - "Field": "show_item" and "kill_item", the board's per-cell marks (FieldCellMarks), played once.
// - "DoviveZezuv": "arrow_tutorial" (a gold arrow bobbing above the cell it points at) and
//   "arrow_tutorial_2" (the same from below, pointing up at the potion; placed at (0, 0), it carries its
//   screen position), looping; TutorialArrows adds them.
// - "BonusLevel1" (catch the real items): "item_normal" and "item_fake", each with "show", "hide" and
//   "destroy", centred on the cell; "diamond_list", the goal panel's marks: objects 0..19 each stand in
//   for "diamond" (frame 0 a catch, frame 1 a fake clicked), two rows of ten across the parchment.
// - "Bonus_Level_3_statistics" and "Bonus_Level_1_statistics": effect "main", the statistics window:
//   object 0 is its "bt_ok" button; "show" (30 frames, the rows appearing at frames 12, 18 and 24) and
//   "hide"; the rows show "REGULAR_LEVELS_STATISTICS_3_1_00".."_3_3_00" and "_1_1_00", "_1_2_00".
// - "bonus_marks_2".."bonus_marks_5": what the marks of the goal scroll count in the games numbered as
//   their statistics windows, which each game writes into the scroll's label "item_scroll_marks".

// Where mark i of a row stands on the goal scroll (ten a row, 20 px each): right of the label that the
// game writes at the scroll's left, in two lines at most.
float BonusMarkX(int i)
{
    return -76 + i * 27;
}

void DeclareBonusMarkTexts(CFResource@ r)
{
    for (int n = 2; n <= 5; n++)
        AddTextEntry(r, "bonus_marks_" + n, FONT_BODY, 2548 + n, ALIGN_LEFT);
}

void TutorialArrows(CFResource@ r)
{
    int arrow = BonusPiece(r, "tutorial_arrow", 4, 40, 56);
    // frames: 8 over 800 ms, the arrow bobbing 8 px towards the cell and back
    r.CreateEffect("arrow_tutorial", 8, 800);
    r.CreateObjectGfx("arrow", 0);
    for (int f = 0; f < 8; f++)
        Pic(r, arrow, 255, 0, -22 + (f < 4 ? f : 8 - f) * 2, 20, 56, 2000, KEY_TWEEN);
    // Shown where it stands (at no cell): under the potion, pointing up at it.
    r.CreateEffect("arrow_tutorial_2", 8, 800);
    r.CreateObjectGfx("arrow", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(TEXT_NONE, arrow, 255, 255, 255, 255, 60, 422 - (f < 4 ? f : 8 - f) * 2, 100, 100, 180, 20,
                      56, KEY_TWEEN, 2000, 0);
}

// A bonus item: frames 0-3 show (grows in) | 4-7 hide (shrinks away) | 8-13 destroy (bursts, fades);
// `half` is half the sprite's size (its centre).
void BonusItemSized(CFResource@ r, string@ effect, int sprite, float half)
{
    r.CreateEffect(effect, 14, 14 * 50);
    r.CreateObjectGfx("item", 0);
    for (int f = 0; f < 4; f++)
        PicScaled(r, sprite, 120 + 45 * f, 0, 0, 40 + 20 * f, half, half, 40, KEY_HOLD);
    for (int f = 0; f < 4; f++)
        PicScaled(r, sprite, 255 - 60 * f, 0, 0, 100 - 20 * f, half, half, 40, KEY_HOLD);
    for (int f = 0; f < 6; f++)
        PicScaled(r, sprite, 255 - 45 * f, 0, 0, 110 + 18 * f, half, half, 40, KEY_HOLD);
    r.AddNamedPart("show", 0, 3, 0);
    r.AddNamedPart("hide", 4, 7, 0);
    r.AddNamedPart("destroy", 8, 13, 0);
}

void BonusItem(CFResource@ r, string@ effect, int sprite)
{
    BonusItemSized(r, effect, sprite, 32);
}

void ModuleBonusLevel1(CFResource@ r)
{
    r.CreateModule("BonusLevel1");
    DeclareBonusMarkTexts(r);
    int normal = BonusPiece(r, "item_normal", 0, 64, 64);
    int fake = BonusPiece(r, "item_fake", 1, 64, 64);
    int hit = BonusPiece(r, "mark_hit", 2, 20, 20);
    int miss = BonusPiece(r, "mark_miss", 3, 20, 20);
    BonusItem(r, "item_normal", normal);
    BonusItem(r, "item_fake", fake);

    r.CreateEffect("diamond", 2, 200);
    r.CreateObjectGfx("mark", 0);
    Pic(r, hit, 255, 0, 0, 10, 10, 315, KEY_HOLD);
    Pic(r, miss, 255, 0, 0, 10, 10, 315, KEY_HOLD);

    r.CreateEffect("diamond_list", 1, 100);
    for (int i = 0; i < 20; i++)
        AnchoredChild(r, "slot" + i, "BonusLevel1", "diamond", BonusMarkX(i % 10), i < 10 ? -12 : 14, 315, 1);
}

// A statistics window: the parchment dialog with a title, `rows` labelled counting rows appearing at
// frames 12, 18 and 24 of "show", and the "bt_ok" button (object 0) from frame 24 on.
void StatisticsWindow(CFResource@ r, string@ module, int title, int firstLabel, int firstValue, int rows)
{
    r.CreateModule(module);
    int dialog = r.AddSprite("dialog", TextureOf(r, "dialog", "gfx/common/dialog.png"), 0, 0, 480, 320);
    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisual(r, "bt_ok", faces, TEXT_OK, 1210);
    int show = 30;
    int hide = 8;
    int frames = show + hide;
    r.CreateEffect("main", frames, frames * 40);
    r.CreateObjectGfx("ok", 0);
    r.SubstituteAnimation(module, "bt_ok");
    for (int f = 0; f < frames; f++)
    {
        int alpha = f < 24 ? 0 : (f < show ? 255 * (f - 23) / (show - 24) : 255 - 255 * (f - show + 1) / hide);
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, alpha, 255, 255, 255, 0, 110, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    }
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < frames; f++)
    {
        int alpha = f < 8 ? 255 * (f + 1) / 8 : (f < show ? 255 : 255 - 255 * (f - show + 1) / hide);
        PicScaled(r, dialog, alpha, 0, 0, f < 8 ? 90 + 10 * f / 7 : 100, 240, 160, 1200, KEY_HOLD);
    }
    r.CreateObjectGfx("title", 0);
    for (int f = 0; f < frames; f++)
        Text(r, title, f < 8 ? 255 * (f + 1) / 8 : (f < show ? 255 : 255 - 255 * (f - show + 1) / hide), 42, 27,
             12, 0, -110, 1201, KEY_HOLD);
    for (int row = 0; row < rows; row++)
    {
        int start = 11 + row * 6;
        float y = -60 + row * 48;
        r.CreateObjectGfx("label" + row, 0);
        for (int f = 0; f < frames; f++)
        {
            int alpha = f < start ? 0 : (f < show ? 255 : 255 - 255 * (f - show + 1) / hide);
            Text(r, firstLabel + row, alpha, 42, 27, 12, -40, y, 1201, KEY_HOLD);
        }
        r.CreateObjectGfx("value" + row, 0);
        for (int f = 0; f < frames; f++)
        {
            int alpha = f < start ? 0 : (f < show ? 255 : 255 - 255 * (f - show + 1) / hide);
            Text(r, firstValue + row, alpha, 120, 60, 10, 150, y, 1201, KEY_HOLD);
        }
    }
    r.AddNamedPart("show", 0, show - 1, 0);
    r.AddNamedPart("hide", show, frames - 1, 0);
}

void ModuleBonusStatistics(CFResource@ r)
{
    int title = AddTextEntry(r, "bonus_statistics_3_title", FONT_TITLE, 2500, ALIGN_CENTER);
    int label = AddTextEntry(r, "bonus_statistics_3_label_1", FONT_BODY, 2501, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_3_label_2", FONT_BODY, 2502, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_3_label_3", FONT_BODY, 2503, ALIGN_LEFT);
    int value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_3_1_00", FONT_TITLE, 2504, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_3_2_00", FONT_TITLE, 2505, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_3_3_00", FONT_TITLE, 2506, ALIGN_RIGHT);
    StatisticsWindow(r, "Bonus_Level_3_statistics", title, label, value, 3);

    title = AddTextEntry(r, "bonus_statistics_1_title", FONT_TITLE, 2510, ALIGN_CENTER);
    label = AddTextEntry(r, "bonus_statistics_1_label_1", FONT_BODY, 2511, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_1_label_2", FONT_BODY, 2512, ALIGN_LEFT);
    value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_1_1_00", FONT_TITLE, 2513, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_1_2_00", FONT_TITLE, 2514, ALIGN_RIGHT);
    StatisticsWindow(r, "Bonus_Level_1_statistics", title, label, value, 2);

    title = AddTextEntry(r, "bonus_statistics_2_title", FONT_TITLE, 2520, ALIGN_CENTER);
    label = AddTextEntry(r, "bonus_statistics_2_label_1", FONT_BODY, 2521, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_2_label_2", FONT_BODY, 2522, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_2_label_3", FONT_BODY, 2523, ALIGN_LEFT);
    value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_2_1_00", FONT_TITLE, 2524, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_2_2_00", FONT_TITLE, 2525, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_2_3_00", FONT_TITLE, 2526, ALIGN_RIGHT);
    StatisticsWindow(r, "Bonus_Level_2_statistics", title, label, value, 3);

    title = AddTextEntry(r, "bonus_statistics_4_title", FONT_TITLE, 2530, ALIGN_CENTER);
    label = AddTextEntry(r, "bonus_statistics_4_label_1", FONT_BODY, 2531, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_4_label_2", FONT_BODY, 2532, ALIGN_LEFT);
    value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_4_1_00", FONT_TITLE, 2533, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_4_2_00", FONT_TITLE, 2534, ALIGN_RIGHT);
    StatisticsWindow(r, "Bonus_Level_4_statistics", title, label, value, 2);

    title = AddTextEntry(r, "bonus_statistics_5_title", FONT_TITLE, 2540, ALIGN_CENTER);
    label = AddTextEntry(r, "bonus_statistics_5_label_1", FONT_BODY, 2541, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_5_label_2", FONT_BODY, 2542, ALIGN_LEFT);
    AddTextEntry(r, "bonus_statistics_5_label_3", FONT_BODY, 2543, ALIGN_LEFT);
    value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_5_1_00", FONT_TITLE, 2544, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_5_2_00", FONT_TITLE, 2545, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_5_3_00", FONT_TITLE, 2546, ALIGN_RIGHT);
    StatisticsWindow(r, "Bonus_Level_5_statistics", title, label, value, 3);
}

// ---------------------------------------------------------------------------------------------------
// The walking bonus games.
// - "Field": "item_giggles", the figure the player steers, with "top_right", "bottom_right",
//   "bottom_left", "top_left" (looping, the figure leaning that way), "fire" and "zbor" (once: a flash
//   as it shoots, a hop as it catches); "arrow_big", its direction arrow, with the same four direction
//   parts, the arrow standing off the figure in that direction. Both centred on the figure.
// - "BonusLevel3": "item_0".."item_5", the train's numbered items, each with "show", "hide", "destroy".
// - "BonusLevel4": "ghost", looping; "scroll", the goal panel's counter: objects 0..9 each stand in for
//   "counter_0".."counter_9", whose frame n shows the mark lit once n + 1 chips of the 24 are collected.
// - "BonusLevel5": "ghost_0".."ghost_5" with "normal" (looping) and "kill" (once); "ammo", the shot,
//   played once (it ends); "scroll", the goal panel's counter: frame n shows n + 1 caught items as
//   ten marks, a mark lit for every two.

void BonusFieldPieces(CFResource@ r)
{
    int figure = BonusPiece(r, "bonus_figure", 5, 56, 56);
    int arrow = BonusPiece(r, "bonus_arrow_big", 6, 40, 40);
    // frames: 4 per direction (0-3 up-right, 4-7 down-right, 8-11 down-left, 12-15 up-left) | 16-18 fire
    // | 19-22 zbor
    r.CreateEffect("item_giggles", 23, 23 * 90);
    r.CreateObjectGfx("figure", 0);
    for (int d = 0; d < 4; d++)
    {
        float lean = (d == 0 || d == 1) ? 8 : -8;
        for (int f = 0; f < 4; f++)
            r.AddFrameGfx(TEXT_NONE, figure, 255, 255, 255, 255, 0, -6 - (f < 2 ? f : 4 - f) * 2, 100, 100, lean,
                          28, 50, KEY_TWEEN, 60, 0);
    }
    for (int f = 0; f < 3; f++)
        r.AddFrameGfx(TEXT_NONE, figure, 255, 255, 240 - f * 30, 160 + f * 40, 0, -6, 110 - f * 3, 110 - f * 3, 0,
                      28, 50, KEY_HOLD, 60, 0);
    for (int f = 0; f < 4; f++)
        r.AddFrameGfx(TEXT_NONE, figure, 255, 255, 255, 255, 0, -6 - (f < 2 ? f + 1 : 4 - f) * 6, 100, 100, 0, 28,
                      50, KEY_HOLD, 60, 0);
    r.AddNamedPart("top_right", 0, 3, 0);
    r.AddNamedPart("bottom_right", 4, 7, 0);
    r.AddNamedPart("bottom_left", 8, 11, 0);
    r.AddNamedPart("top_left", 12, 15, 0);
    r.AddNamedPart("fire", 16, 18, 0);
    r.AddNamedPart("zbor", 19, 22, 0);

    r.CreateEffect("arrow_big", 16, 16 * 100);
    r.CreateObjectGfx("arrow", 0);
    for (int d = 0; d < 4; d++)
    {
        float sx = (d == 0 || d == 1) ? 1 : -1;
        float sy = (d == 1 || d == 2) ? 1 : -1;
        for (int f = 0; f < 4; f++)
        {
            float reach = 26 + (f < 2 ? f : 4 - f) * 2;
            r.AddFrameGfx(TEXT_NONE, arrow, 220, 255, 255, 255, sx * reach * 0.7, sy * reach * 0.7 - 14, 70, 70,
                          45 + d * 90, 20, 20, KEY_TWEEN, 61, 0);
        }
    }
    r.AddNamedPart("top_right", 0, 3, 0);
    r.AddNamedPart("bottom_right", 4, 7, 0);
    r.AddNamedPart("bottom_left", 8, 11, 0);
    r.AddNamedPart("top_left", 12, 15, 0);
}

void ModuleBonusLevel3(CFResource@ r)
{
    r.CreateModule("BonusLevel3");
    for (int n = 0; n < 6; n++)
    {
        int sprite = BonusPiece(r, "train_" + n, 7 + n, 48, 48);
        BonusItemSized(r, "item_" + n, sprite, 24);
    }
}

// A ghost floating: 8 looping frames bobbing 3 px.
void GhostFloat(CFResource@ r, int sprite, int depth)
{
    for (int f = 0; f < 8; f++)
        Pic(r, sprite, 235, 0, -4 - (f < 4 ? f : 8 - f), 24, 30, depth, KEY_TWEEN);
}

void ModuleBonusLevel4(CFResource@ r)
{
    r.CreateModule("BonusLevel4");
    int ghost = BonusPiece(r, "ghost", 13, 48, 48);
    int lit = BonusPiece(r, "counter_mark", 21, 20, 20);
    int dark = BonusPiece(r, "counter_empty", 22, 20, 20);
    r.CreateEffect("ghost", 8, 8 * 110);
    r.CreateObjectGfx("ghost", 0);
    GhostFloat(r, ghost, 58);
    for (int i = 0; i < 10; i++)
    {
        r.CreateEffect("counter_" + i, 30, 30 * 40);
        r.CreateObjectGfx("mark", 0);
        for (int f = 0; f < 30; f++)
            Pic(r, (f + 1) * 10 >= (i + 1) * 24 ? lit : dark, 255, 0, 0, 10, 10, 315, KEY_HOLD);
    }
    r.CreateEffect("scroll", 1, 100);
    for (int i = 0; i < 10; i++)
        AnchoredChild(r, "slot" + i, "BonusLevel4", "counter_" + i, BonusMarkX(i), 0, 315, 1);
}

void ModuleBonusLevel5(CFResource@ r)
{
    r.CreateModule("BonusLevel5");
    int lit = BonusPiece(r, "counter_mark", 21, 20, 20);
    int dark = BonusPiece(r, "counter_empty", 22, 20, 20);
    for (int n = 0; n < 6; n++)
    {
        int ghost = BonusPiece(r, "ghost_" + n, 14 + n, 48, 48);
        // frames: 0-7 normal | 8-13 kill (swells and fades)
        r.CreateEffect("ghost_" + n, 14, 14 * 100);
        r.CreateObjectGfx("ghost", 0);
        GhostFloat(r, ghost, 58);
        for (int f = 0; f < 6; f++)
            PicScaled(r, ghost, 235 - 39 * f, 0, -4 - f * 3, 100 + f * 12, 24, 30, 58, KEY_HOLD);
        r.AddNamedPart("normal", 0, 7, 0);
        r.AddNamedPart("kill", 8, 13, 0);
    }
    int ammo = BonusPiece(r, "ammo", 20, 24, 24);
    r.CreateEffect("ammo", 8, 8 * 60);
    r.CreateObjectGfx("spark", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(TEXT_NONE, ammo, 255, 255, 255, 255, 0, 0, 100 - f * 4, 100 - f * 4, f * 22, 12, 12, KEY_HOLD,
                      62, 0);
    r.CreateEffect("scroll", 20, 20 * 100);
    for (int i = 0; i < 10; i++)
    {
        r.CreateObjectGfx("mark" + i, 0);
        for (int f = 0; f < 20; f++)
            Pic(r, f + 1 >= 2 * i + 1 ? lit : dark, 255, BonusMarkX(i), 0, 10, 10, 315, KEY_HOLD);
    }
}

// ---------------------------------------------------------------------------------------------------
// The level-end windows, each a module of its own. The code names:
// - "Get_Rank_Before_1".."_9", "Get_Trophy_Before_1".."_7", "Get_Medal_After_1".."_12": effect "main",
//   a notice (NoticeWindow): title, emblem and the rank's, trophy's or medal's name; object 0 is its
//   "bt_ok"; "show" and "hide".
// - "Regular_levels_Statistics": effect "main", object 0 its "bt_ok"; "show" (44 frames, the rows
//   appearing at frames 12, 18, 24, 30 and 36) and "hide"; the rows show "REGULAR_LEVELS_STATISTICS_1"..
//   "_4" and "_5_00" (the time is row 4): objects 2..6 the labels, 7..11 the numbers. Object 12 stands in for the nine level pictures
//   "level_picture_1".."_9" (frames 11, 1, 1, 1, 1, 5, 5, 5, 2); the code shows one, held at a frame.
// - "Duel_levels_statistics": effect "main", object 0 its "bt_ok"; "show" (72 frames, the rows at
//   17, 20, 26, 29, 35, 38, 44, 47, 53 and 65) and "hide"; the rows show "DUEL_LEVELS_STATISTICS_1",
//   "_1_2".."_1_9" and "_1_12", the player's and the opponent's figures side by side.
// - "end_duel_w1": effect "continue_game", the opponent out of moves, object 0 its "bt_ok" (the won
//   duel's statistics follow). "end_duel_w2".."_w5": the effect named after the module, a lost duel;
//   object 0 holds "bt_try_again" (play again) and "bt_continue" (leave the duel).

int g_endShow;  // the frames of the window being written: "show", then "hide"
int g_endHide;

// The alpha at frame f of an object that appears at frame `start` of "show" (fading in over 4 frames)
// and fades out with the whole window on "hide".
int EndAlpha(int f, int start)
{
    if (f >= g_endShow)
        return 255 - 255 * (f - g_endShow + 1) / g_endHide;
    if (f < start)
        return 0;
    if (f < start + 4)
        return 255 * (f - start + 1) / 4;
    return 255;
}

// Starts a level-end window: module, effect `effect` with "show" (`show` frames) and "hide", and its
// parchment (`panel`, w x h, centred). Object 0 holds the buttons `first` and, when not empty, `second`
// side by side at y `buttonY`, appearing at the last frames of "show"; object 1 is the panel. The caller
// adds the title and the rest (EndText, EndValue, EndPicture).
void EndWindow(CFResource@ r, string@ module, string@ effect, int show, string@ panelFile, float w, float h,
               string@ first, int firstLabel, string@ second, int secondLabel, float buttonY)
{
    r.CreateModule(module);
    int panel = r.AddSprite("end_panel", TextureOf(r, "end_panel", panelFile), 0, 0, w, h);
    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    if (second.length() == 0)
    {
        ButtonVisual(r, first, faces, firstLabel, 1210);
    }
    else
    {
        ButtonVisualAt(r, first, faces, firstLabel, 1210, -85, 0);
        ButtonVisualAt(r, second, faces, secondLabel, 1210, 85, 0);
    }
    g_endShow = show;
    g_endHide = 8;
    int frames = g_endShow + g_endHide;
    r.CreateEffect(effect, frames, frames * 40);
    r.CreateObjectGfx("buttons", 0);
    r.SubstituteAnimation(module, first);
    if (second.length() > 0)
        r.SubstituteAnimation(module, second);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, EndAlpha(f, show - 4), 255, 255, 255, 0, buttonY, 100, 100, 0, 0, 0,
                      KEY_HOLD, 0, 0);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < frames; f++)
        PicScaled(r, panel, EndAlpha(f, 0), 0, 0, f < 4 ? 92 + 2 * f : 100, w / 2, h / 2, 1200, KEY_HOLD);
    r.AddNamedPart("show", 0, show - 1, 0);
    r.AddNamedPart("hide", show, frames - 1, 0);
}

// A text object of a level-end window in ink, appearing at frame `start`.
void EndText(CFResource@ r, string@ name, int text, float x, float y, int start)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < g_endShow + g_endHide; f++)
        Text(r, text, EndAlpha(f, start), 42, 27, 12, x, y, 1201, KEY_HOLD);
}

// A counted number of a statistics window in deep gold, appearing at frame `start`.
void EndValue(CFResource@ r, string@ name, int text, float x, float y, int start)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < g_endShow + g_endHide; f++)
        Text(r, text, EndAlpha(f, start), 120, 60, 10, x, y, 1201, KEY_HOLD);
}

// A picture object of a level-end window, appearing at frame `start`.
void EndPicture(CFResource@ r, string@ name, int sprite, float x, float y, float hotX, float hotY, int start)
{
    r.CreateObjectGfx(name, 0);
    for (int f = 0; f < g_endShow + g_endHide; f++)
        Pic(r, sprite, EndAlpha(f, start), x, y, hotX, hotY, 1201, KEY_HOLD);
}

// A rank, trophy or medal notice: the title, emblem `emblem` (0 rank, 1 trophy, 2 medal) growing in,
// the line `line` above the name `name`, and OK.
void NoticeWindow(CFResource@ r, string@ module, int title, int emblem, int line, int name)
{
    EndWindow(r, module, "main", 12, "gfx/levelend/panel_notice.png", 460, 300, "bt_ok", TEXT_OK, "", TEXT_NONE,
              100);
    EndText(r, "title", title, 0, -98, 0); // clear of the panel's inner rule (y -128)
    int emblems = TextureOf(r, "end_emblems", "gfx/levelend/emblems.png");
    EndPicture(r, "emblem", r.AddSprite("end_emblem", emblems, emblem * 96, 0, 96, 96), 0, -36, 48, 48, 2);
    EndText(r, "line", line, 0, 26, 4); // below the emblem's rim (it reaches y 12)
    r.CreateObjectGfx("name", 0);
    for (int f = 0; f < g_endShow + g_endHide; f++)
        Text(r, name, EndAlpha(f, 6), 120, 60, 10, 0, 54, 1201, KEY_HOLD);
}

int TEXT_LEVEL_PICTURE_MANA;  // "+25 mana".."+200 mana", the eleven frames of the first level picture

// A level picture of the statistics window: the heading `heading` over the night inset with a gem per
// frame (`firstGem` + frame, round the six shapes) and the caption `caption`, or the mana caption of the
// frame when it is -1.
void LevelPicture(CFResource@ r, string@ effect, int inset, int gems, int firstGem, int frames, int heading,
                  int caption)
{
    r.CreateEffect(effect, frames, frames * 100);
    r.CreateObjectGfx("heading", 0);
    for (int f = 0; f < frames; f++)
        Text(r, heading, 255, 42, 27, 12, 0, -92, 1203, KEY_HOLD);
    r.CreateObjectGfx("inset", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, inset, 255, 0, 0, 75, 75, 1202, KEY_HOLD);
    r.CreateObjectGfx("gem", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, gems + (firstGem + f) % 6, 255, 0, -8, 40, 40, 1203, KEY_HOLD);
    r.CreateObjectGfx("caption", 0);
    for (int f = 0; f < frames; f++)
        Text(r, caption < 0 ? TEXT_LEVEL_PICTURE_MANA + f : caption, 255, 120, 60, 10, 0, 88, 1203, KEY_HOLD);
}

// The frames of level picture `child`: the first counts the mana levels, three show five stages, one two.
int LevelPictureFrames(int child)
{
    if (child == 0) return 11;
    if (child >= 5 && child <= 7) return 5;
    if (child == 8) return 2;
    return 1;
}

// The frame of the duel statistics at which row k (0..9) starts counting.
int DuelRowStart(int k)
{
    if (k == 9) return 65;
    if (k == 8) return 53;
    return 17 + (k / 2) * 9 + (k % 2) * 3;
}

void ModuleLevelEnd(CFResource@ r)
{
    // Regular level statistics.
    int title = AddTextEntry(r, "regular_statistics_title", FONT_TITLE, 2600, ALIGN_CENTER);
    int label = AddTextEntry(r, "regular_statistics_label_1", FONT_BODY, 2601, ALIGN_LEFT);
    for (int row = 1; row < 5; row++)
        AddTextEntry(r, "regular_statistics_label_" + (row + 1), FONT_BODY, 2601 + row, ALIGN_LEFT);
    int value = AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_1", FONT_TITLE, 2606, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_2", FONT_TITLE, 2607, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_3", FONT_TITLE, 2608, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_4", FONT_TITLE, 2609, ALIGN_RIGHT);
    AddTextEntry(r, "REGULAR_LEVELS_STATISTICS_5_00", FONT_TITLE, 2610, ALIGN_RIGHT);
    int comingNext = AddTextEntry(r, "level_picture_caption", FONT_BODY, 2611, ALIGN_CENTER);
    int nextLevels = AddTextEntry(r, "level_picture_next_levels", FONT_BODY, 2623, ALIGN_CENTER);
    int manaBonus = AddTextEntry(r, "level_picture_bonus", FONT_BODY, 2624, ALIGN_CENTER);
    TEXT_LEVEL_PICTURE_MANA = AddTextEntry(r, "level_picture_mana_0", FONT_BODY, 2612, ALIGN_CENTER);
    for (int f = 1; f <= 10; f++)
        AddTextEntry(r, "level_picture_mana_" + f, FONT_BODY, 2612 + f, ALIGN_CENTER);

    string module = "Regular_levels_Statistics";
    EndWindow(r, module, "main", 44, "gfx/levelend/panel_tall.png", 580, 460, "bt_ok", TEXT_OK, "", TEXT_NONE,
              172);
    for (int row = 0; row < 5; row++)
        EndText(r, "label" + row, label + row, -250, -120 + row * 44, 12 + row * 6 - 1);
    for (int row = 0; row < 5; row++)
        EndValue(r, "value" + row, value + row, 10, -120 + row * 44, 12 + row * 6 - 1);
    // Object 12: the level pictures, beside the rows; the code shows one of them.
    r.CreateObjectGfx("pictures", 0);
    for (int child = 1; child <= 9; child++)
        r.SubstituteAnimation(module, "level_picture_" + child);
    for (int f = 0; f < g_endShow + g_endHide; f++)
        Anchor(r, 150, -40, 1202);
    EndText(r, "title", title, 0, -176, 0);
    int inset = r.AddSprite("end_inset", TextureOf(r, "end_inset", "gfx/levelend/inset.png"), 0, 0, 150, 150);
    int gems = SheetSprites(r, "end_picture_gems", TextureOf(r, "end_picture_gems", "gfx/levelend/picture_gems.png"),
                            80, 80, 6, 6);
    for (int child = 0; child < 9; child++)
        LevelPicture(r, "level_picture_" + (child + 1), inset, gems, child, LevelPictureFrames(child),
                     child == 0 ? manaBonus : comingNext, child == 0 ? -1 : nextLevels);

    // Won duel statistics: the player's figures beside the opponent's. The last two rows, the potion's time
    // and the extra mana the win pays, are the player's alone and stand under "You".
    title = AddTextEntry(r, "duel_statistics_title", FONT_TITLE, 2630, ALIGN_CENTER);
    int you = AddTextEntry(r, "duel_statistics_you", FONT_BODY, 2631, ALIGN_RIGHT);
    int opponent = AddTextEntry(r, "duel_statistics_opponent", FONT_BODY, 2632, ALIGN_RIGHT);
    label = AddTextEntry(r, "duel_statistics_label_1", FONT_BODY, 2633, ALIGN_LEFT);
    for (int row = 1; row < 6; row++)
        AddTextEntry(r, "duel_statistics_label_" + (row + 1), FONT_BODY, 2633 + row, ALIGN_LEFT);
    // The rows' keys: "_1", then "_1_2".."_1_9", and "_1_12" for the last.
    value = AddTextEntry(r, "DUEL_LEVELS_STATISTICS_1", FONT_TITLE, 2640, ALIGN_RIGHT);
    for (int k = 1; k < 10; k++)
        AddTextEntry(r, "DUEL_LEVELS_STATISTICS_1_" + (k < 9 ? k + 1 : 12), FONT_TITLE, 2640 + k, ALIGN_RIGHT);
    EndWindow(r, "Duel_levels_statistics", "main", 72, "gfx/levelend/panel_tall.png", 580, 460, "bt_ok", TEXT_OK, "",
              TEXT_NONE, 172);
    EndText(r, "title", title, 0, -176, 0);
    EndText(r, "you", you, 90, -140, 10);
    EndText(r, "opponent", opponent, 240, -140, 10);
    for (int row = 0; row < 6; row++)
    {
        float y = -100 + row * 44;
        EndText(r, "label" + row, label + row, -250, y, DuelRowStart(row < 4 ? row * 2 : row + 4) - 1);
        if (row < 4)
        {
            EndValue(r, "value" + row * 2, value + row * 2, 90, y, DuelRowStart(row * 2) - 1);
            EndValue(r, "value" + (row * 2 + 1), value + row * 2 + 1, 240, y, DuelRowStart(row * 2 + 1) - 1);
        }
        else
        {
            EndValue(r, "value" + (row + 4), value + row + 4, 90, y, DuelRowStart(row + 4) - 1);
        }
    }

    // The duel's end.
    int continueText = AddTextEntry(r, "end_duel_continue", FONT_BODY, 2690, ALIGN_CENTER);
    int againText = AddTextEntry(r, "end_duel_try_again", FONT_BODY, 2691, ALIGN_CENTER);
    int leaveText = AddTextEntry(r, "end_duel_leave", FONT_BODY, 2692, ALIGN_CENTER);
    int wonTitle = AddTextEntry(r, "end_duel_won", FONT_TITLE, 2693, ALIGN_CENTER);
    int lostTitle = AddTextEntry(r, "end_duel_lost", FONT_TITLE, 2694, ALIGN_CENTER);
    int reason = AddTextEntry(r, "end_duel_reason_1", FONT_BODY, 2695, ALIGN_CENTER);
    for (int w = 2; w <= 5; w++)
        AddTextEntry(r, "end_duel_reason_" + w, FONT_BODY, 2694 + w, ALIGN_CENTER);
    EndWindow(r, "end_duel_w1", "continue_game", 12, "gfx/levelend/panel_notice.png", 460, 300, "bt_ok",
              continueText, "", TEXT_NONE, 100);
    EndText(r, "title", wonTitle, 0, -98, 0);
    EndText(r, "reason", reason, 0, -30, 4);
    for (int w = 2; w <= 5; w++)
    {
        string name = "end_duel_w" + w;
        EndWindow(r, name, name, 12, "gfx/levelend/panel_notice.png", 460, 300, "bt_try_again", againText,
                  "bt_continue", leaveText, 100);
        EndText(r, "title", lostTitle, 0, -98, 0);
        EndText(r, "reason", reason + w - 1, 0, -20, 4);
    }

    // The windows before a duel, by the computer's strength: "Duel_Before_2" (0), "_1" (2), "_4" (4).
    int duelTitle = AddTextEntry(r, "duel_before_title", FONT_TITLE, 2780, ALIGN_CENTER);
    for (int n = 1; n <= 4; n++)
    {
        if (n == 3)
            continue;
        int first = AddTextEntry(r, "duel_before_" + n + "_a", FONT_BODY, 2780 + n * 2 - 1, ALIGN_CENTER);
        int second = AddTextEntry(r, "duel_before_" + n + "_b", FONT_BODY, 2780 + n * 2, ALIGN_CENTER);
        EndWindow(r, "Duel_Before_" + n, "main", 12, "gfx/levelend/panel_notice.png", 460, 300, "bt_ok", TEXT_OK, "",
                  TEXT_NONE, 100);
        EndText(r, "title", duelTitle, 0, -98, 0);
        EndText(r, "line1", first, 0, -40, 4);
        EndText(r, "line2", second, 0, -10, 4);
    }

    // The windows before the first level of each land after the first: "Event_Before_1" to "_4".
    int eventTitle = AddTextEntry(r, "event_before_title", FONT_TITLE, 2760, ALIGN_CENTER);
    for (int n = 1; n <= 4; n++)
    {
        int first = AddTextEntry(r, "event_before_" + n + "_a", FONT_BODY, 2760 + n * 2 - 1, ALIGN_CENTER);
        int second = AddTextEntry(r, "event_before_" + n + "_b", FONT_BODY, 2760 + n * 2, ALIGN_CENTER);
        EndWindow(r, "Event_Before_" + n, "main", 12, "gfx/levelend/panel_notice.png", 460, 300, "bt_ok", TEXT_OK,
                  "", TEXT_NONE, 100);
        EndText(r, "title", eventTitle, 0, -98, 0);
        EndText(r, "line1", first, 0, -40, 4);
        EndText(r, "line2", second, 0, -10, 4);
    }

    // Rank, trophy and medal notices.
    int rankTitle = AddTextEntry(r, "get_rank_title", FONT_TITLE, 2650, ALIGN_CENTER);
    int trophyTitle = AddTextEntry(r, "get_trophy_title", FONT_TITLE, 2651, ALIGN_CENTER);
    int medalTitle = AddTextEntry(r, "get_medal_title", FONT_TITLE, 2652, ALIGN_CENTER);
    int youAre = AddTextEntry(r, "get_rank_line", FONT_BODY, 2653, ALIGN_CENTER);
    for (int rank = 1; rank <= 9; rank++)
    {
        // The rank's name is the line the player list shows for it.
        int name = AddTextEntry(r, "get_rank_name_" + rank, FONT_TITLE, 450 + rank, ALIGN_CENTER);
        NoticeWindow(r, "Get_Rank_Before_" + rank, rankTitle, 0, youAre, name);
    }
    for (int trophy = 1; trophy <= 7; trophy++)
    {
        int name = AddTextEntry(r, "get_trophy_name_" + trophy, FONT_BODY, 2659 + trophy, ALIGN_CENTER);
        NoticeWindow(r, "Get_Trophy_Before_" + trophy, trophyTitle, 1, TEXT_NONE, name);
    }
    for (int medal = 1; medal <= 12; medal++)
    {
        int name = AddTextEntry(r, "get_medal_name_" + medal, FONT_BODY, 2669 + medal, ALIGN_CENTER);
        NoticeWindow(r, "Get_Medal_After_" + medal, medalTitle, 2, TEXT_NONE, name);
    }
}

// ---------------------------------------------------------------------------------------------------
// "DoviveZezuv"/"inf_wnd_2_32": the no-more-moves question over the play ("show" and "hide"); object 3
// child 0 is the duel button, child 1 the restart button; the children do not follow the layout.

void NoMoreMovesWindow(CFResource@ r)
{
    int title = AddTextEntry(r, "no_moves_title", FONT_TITLE, 3719, ALIGN_CENTER);
    int question = AddTextEntry(r, "no_moves_question", FONT_BODY, 3720, ALIGN_CENTER);
    int duel = AddTextEntry(r, "no_moves_duel", FONT_BODY, 3721, ALIGN_CENTER);
    int restart = AddTextEntry(r, "no_moves_restart", FONT_BODY, 3722, ALIGN_CENTER);
    int texture = TextureOf(r, "no_moves_panel", "gfx/common/dialog.png");
    int panel = r.AddSprite("no_moves_panel", texture, 0, 0, 480, 320);
    ButtonFaces@ faces = AddButtonFaces(r, "no_moves_button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisualAt(r, "bt_duel", faces, duel, 3002, -90, 80);
    ButtonVisualAt(r, "bt_restart_level", faces, restart, 3002, 90, 80);

    r.CreateEffect("inf_wnd_2_32", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogPanelObject(r, panel, 480, 320, 3000);
    DialogText(r, "title", title, 0, -60, 3001);
    DialogText(r, "question", question, 0, -10, 3001);
    r.CreateObjectGfx("buttons", 0);
    r.SubstituteAnimation("DoviveZezuv", "bt_duel");
    r.SubstituteAnimation("DoviveZezuv", "bt_restart_level");
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, DialogAlpha(f), 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "Ingame_Menu": effect "main" ("show" and "hide") is the pause dialog. Objects: 0, 1, 2 the
// effects, music and ambience tracks ("Common"/"slider_track"); 3 the game-cursor check box; 4 main
// menu; 5 back to the game; 7 quit the game; 9 the track now playing ("track": frame n names track
// n + 1, 7 frames); 10 next track; 11 the full-screen and 12 the hints check box ("Common"/"checkbox";
// a ticked hints box switches hints off). Objects 6 and 8 are the panel and the title; labels follow.

void ModuleIngameMenu(CFResource@ r)
{
    r.CreateModule("Ingame_Menu");
    int title = AddTextEntry(r, "ingame_menu_title", FONT_TITLE, 3700, ALIGN_CENTER);
    int firstLabel = AddTextEntry(r, "ingame_menu_label_0", FONT_BODY, 3701, ALIGN_LEFT);
    for (int i = 1; i < 7; i++)
        AddTextEntry(r, "ingame_menu_label_" + i, FONT_BODY, 3701 + i, ALIGN_LEFT);
    int nextLabel = AddTextEntry(r, "ingame_menu_next", FONT_BODY, 3708, ALIGN_CENTER);
    int backLabel = AddTextEntry(r, "ingame_menu_back", FONT_BODY, 3709, ALIGN_CENTER);
    int mainLabel = AddTextEntry(r, "ingame_menu_main", FONT_BODY, 3710, ALIGN_CENTER);
    int quitLabel = AddTextEntry(r, "ingame_menu_quit", FONT_BODY, 3711, ALIGN_CENTER);
    int firstTrack = AddTextEntry(r, "ingame_menu_track_1", FONT_BODY, 3712, ALIGN_CENTER);
    for (int i = 1; i < 7; i++)
        AddTextEntry(r, "ingame_menu_track_" + (i + 1), FONT_BODY, 3712 + i, ALIGN_CENTER);
    int texture = TextureOf(r, "ingame_menu_panel", "gfx/profile/panel_tall.png");
    int panel = r.AddSprite("ingame_menu_panel", texture, 0, 0, 520, 440);
    // Faces 20 px longer than the medium ones: the labels keep clear of the studs at both ends.
    ButtonFaces@ faces = BUTTON_LONG;
    ButtonVisual(r, "bt_next_track", faces, nextLabel, 100);
    ButtonVisual(r, "bt_back", faces, backLabel, 100);
    ButtonVisual(r, "bt_main_menu", faces, mainLabel, 100);
    ButtonVisual(r, "bt_quit_game", faces, quitLabel, 100);

    r.CreateEffect("track", 7, 700);
    r.CreateObjectGfx("name", 0);
    for (int f = 0; f < 7; f++)
        Text(r, firstTrack + f, 255, 48, 32, 20, 0, 0, 100, KEY_HOLD);

    // Rows: the three volumes, the track, the three check boxes, then the buttons along the bottom.
    float x = 85;
    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogChild(r, "effects", "Common", "slider_track", x, -128, 3002);
    DialogChild(r, "music", "Common", "slider_track", x, -88, 3002);
    DialogChild(r, "ambience", "Common", "slider_track", x, -48, 3002);
    DialogChild(r, "cursor", "Common", "checkbox", x - 112, 38, 3002);
    DialogChild(r, "main_menu", "Ingame_Menu", "bt_main_menu", 0, 168, 3002);
    DialogChild(r, "back", "Ingame_Menu", "bt_back", -156, 168, 3002);
    DialogPanelObject(r, panel, 520, 440, 3000);
    DialogChild(r, "quit_game", "Ingame_Menu", "bt_quit_game", 156, 168, 3002);
    DialogText(r, "title", title, 0, -172, 3001);
    DialogChild(r, "track", "Ingame_Menu", "track", x - 70, 2, 3002);
    DialogChild(r, "next_track", "Ingame_Menu", "bt_next_track", x + 70, -6, 3002);
    DialogChild(r, "full_screen", "Common", "checkbox", x - 112, 78, 3002);
    DialogChild(r, "hints", "Common", "checkbox", x - 112, 118, 3002);
    for (int i = 0; i < 7; i++)
        DialogText(r, "label_" + i, firstLabel + i, -215, i < 3 ? -122 + 40 * i : (i == 3 ? 2 : 44 + 40 * (i - 4)), 3001);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "Rules_Screen": effect "main" ("show" and "hide"). Object 0 child 0 is "controls", whose
// object 4 holds the buttons: child 0 close, 1 previous, 2 next, 3 tutorial. Object 1 holds the eleven
// pages "page_1".."page_11" in order (the game shows one at a time); then the panel and the title.

// A rules page: its title, its picture (gfx/rules/page_n.png, 440x150) with the names of what it shows
// in a row below it (`names` entries from `firstName`, the first at x `nameX`, then every `nameStep`
// pixels), the caption and the page number.
void RulesPage(CFResource@ r, int n, int title, int body, int pager, int firstName, int names, float nameX,
               float nameStep)
{
    int picture = r.AddSprite("rules_page_" + n, TextureOf(r, "rules_page_" + n, "gfx/rules/page_" + n + ".png"), 0,
                              0, 440, 150);
    r.CreateEffect("page_" + n, 1, 100);
    r.CreateObjectGfx("title", 0);
    Text(r, title, 255, 110, 40, 20, 0, -158, 3003, KEY_HOLD);
    r.CreateObjectGfx("picture", 0);
    Pic(r, picture, 255, 0, -58, 220, 75, 3003, KEY_HOLD);
    for (int i = 0; i < names; i++)
    {
        r.CreateObjectGfx("name_" + i, 0);
        Text(r, firstName + i, 255, 120, 60, 10, nameX + nameStep * i, 32, 3004, KEY_HOLD);
    }
    r.CreateObjectGfx("body", 0);
    Text(r, body, 255, 48, 32, 20, 0, 64, 3003, KEY_HOLD);
    r.CreateObjectGfx("pager", 0);
    Text(r, pager, 255, 90, 70, 50, 0, 128, 3003, KEY_HOLD);
}

// The names under the pictures of rules page n: how many, where the first stands and the step between.
int RulesNameCount(int n)
{
    if (n == 3 || n == 4) return 4;
    if (n == 5) return 5;
    if (n == 10) return 2;
    return 0;
}

float RulesNameX(int n)
{
    if (n == 3) return -155;
    if (n == 4) return -136;
    if (n == 5) return -188;
    return -96;
}

float RulesNameStep(int n)
{
    if (n == 3) return 103;
    if (n == 4) return 81;
    if (n == 5) return 94;
    return 216;
}

void ModuleRulesScreen(CFResource@ r)
{
    r.CreateModule("Rules_Screen");
    int title = AddTextEntry(r, "rules_title", FONT_TITLE, 3723, ALIGN_CENTER);
    int close = AddTextEntry(r, "rules_close", FONT_BODY, 3724, ALIGN_CENTER);
    int previous = AddTextEntry(r, "rules_previous", FONT_BODY, 3725, ALIGN_CENTER);
    int next = AddTextEntry(r, "rules_next", FONT_BODY, 3726, ALIGN_CENTER);
    int tutorial = AddTextEntry(r, "rules_tutorial", FONT_BODY, 3727, ALIGN_CENTER);
    int texture = TextureOf(r, "rules_panel", "gfx/profile/panel_large.png");
    int panel = r.AddSprite("rules_panel", texture, 0, 0, 560, 520);
    ButtonFaces@ faces = AddButtonFaces(r, "rules_button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisualAt(r, "bt_close", faces, close, 3002, 175, 205);
    ButtonVisualAt(r, "bt_previous", faces, previous, 3002, -175, 160);
    ButtonVisualAt(r, "bt_next", faces, next, 3002, 175, 160);
    ButtonVisualAt(r, "bt_tutorial", faces, tutorial, 3002, -175, 205);
    // The names under the pictures: pages 3 and 4 four items each, page 5 five; page 10 names the sides.
    int firstName = AddTextEntry(r, "rules_name_1", FONT_BODY, 3785, ALIGN_CENTER);
    for (int i = 1; i < 13; i++)
        AddTextEntry(r, "rules_name_" + (i + 1), FONT_BODY, 3785 + i, ALIGN_CENTER);
    for (int n = 1; n <= 11; n++)
    {
        int pageTitle = AddTextEntry(r, "rules_page_" + n + "_title", FONT_TITLE, 3730 + 2 * (n - 1), ALIGN_CENTER);
        int body = AddTextEntry(r, "rules_page_" + n + "_body", FONT_BODY, 3731 + 2 * (n - 1), ALIGN_CENTER);
        int pager = AddTextEntry(r, "rules_page_" + n + "_number", FONT_BODY, 3751 + n, ALIGN_CENTER);
        int names = n == 10 ? TEXT_MANA_YOU : firstName + (n == 4 ? 4 : (n == 5 ? 8 : 0));
        RulesPage(r, n, pageTitle, body, pager, names, RulesNameCount(n), RulesNameX(n), RulesNameStep(n));
    }

    r.CreateEffect("controls", 1, 100);
    for (int i = 0; i < 4; i++)
    {
        r.CreateObjectGfx("gap_" + i, 0);
        Nothing(r, 0);
    }
    r.CreateObjectGfx("buttons", 0);
    r.SubstituteAnimation("Rules_Screen", "bt_close");
    r.SubstituteAnimation("Rules_Screen", "bt_previous");
    r.SubstituteAnimation("Rules_Screen", "bt_next");
    r.SubstituteAnimation("Rules_Screen", "bt_tutorial");
    Anchor(r, 0, 0, 0);

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    DialogChild(r, "controls", "Rules_Screen", "controls", 0, 0, 0);
    r.CreateObjectGfx("pages", 0);
    for (int n = 1; n <= 11; n++)
        r.SubstituteAnimation("Rules_Screen", "page_" + n);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Anchor(r, 0, 0, 0);
    DialogPanelObject(r, panel, 560, 520, 3000);
    DialogText(r, "title", title, 0, -200, 3001);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "Tutorial": effect "main" ("show" and "hide") covers the whole screen with a picture of the
// play and notes on its parts. Object 0 child 0 is the close button; object 5 child 0 is a note that
// the game hides.

// A note on a slip centred on (x, y), its title above its line; `widthPercent` narrows the slip.
void TutorialNote(CFResource@ r, string@ name, int slip, int first, float x, float y, int widthPercent = 100)
{
    r.CreateObjectGfx(name + "_slip", 0);
    r.AddFrameGfx(TEXT_NONE, slip, 240, 255, 255, 255, x, y, widthPercent, 100, 0, HINT_WINDOW_WIDTH / 2, 41,
                  KEY_HOLD, 1901, 0);
    r.CreateObjectGfx(name + "_title", 0);
    Text(r, first, 255, 110, 40, 20, x, y - 10, 1902, KEY_HOLD);
    r.CreateObjectGfx(name + "_text", 0);
    Text(r, first + 1, 255, 42, 27, 12, x, y + 16, 1902, KEY_HOLD);
}

void ModuleTutorial(CFResource@ r)
{
    r.CreateModule("Tutorial");
    int title = AddTextEntry(r, "tutorial_title", FONT_TITLE, 3770, ALIGN_CENTER);
    int firstNote = AddTextEntry(r, "tutorial_note_1", FONT_BODY, 3771, ALIGN_CENTER);
    for (int i = 1; i < 12; i++)
        AddTextEntry(r, "tutorial_note_" + (i + 1), FONT_BODY, 3771 + i, ALIGN_CENTER);
    int close = AddTextEntry(r, "tutorial_close", FONT_BODY, 3724, ALIGN_CENTER);
    int backTexture = TextureOf(r, "tutorial_back", "gfx/background/stage1.png");
    int back = r.AddSprite("tutorial_back", backTexture, 0, 0, 800, 600);
    int frameTexture = TextureOf(r, "tutorial_frame", "gfx/background/frame.png");
    int frame = r.AddSprite("tutorial_frame", frameTexture, 0, 0, 600, 600);
    int chipsTexture = TextureOf(r, "tutorial_chips", "gfx/chips/chips.png");
    int chips = SheetSprites(r, "tutorial_chips", chipsTexture, 48, 48, 6, 6);
    int scrollTexture = TextureOf(r, "tutorial_scroll", "gfx/interface/item_scroll.png");
    int scroll = r.AddSprite("tutorial_scroll", scrollTexture, 0, 0, 420, 96);
    int manaTexture = TextureOf(r, "tutorial_mana", "gfx/interface/mana_panel.png");
    int mana = r.AddSprite("tutorial_mana", manaTexture, 0, 0, 160, 56);
    int giggleTexture = TextureOf(r, "tutorial_giggle", "gfx/background/giggle.png");
    int giggle = r.AddSprite("tutorial_giggle", giggleTexture, 0, 0, 120, 180);
    int slipTexture = TextureOf(r, "tutorial_slip", "gfx/interface/hint_window.png");
    int slip = r.AddSprite("tutorial_slip", slipTexture, 0, 0, HINT_WINDOW_WIDTH, HINT_WINDOW_HEIGHT);
    ButtonFaces@ faces = AddButtonFaces(r, "tutorial_button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisualAt(r, "bt_close", faces, close, 1910, 325, 268);

    // The board: a diamond of gems in the frame, one chain of four drawn through the middle.
    r.CreateEffect("board", 1, 100);
    r.CreateObjectGfx("frame", 0);
    Pic(r, frame, 255, 115, 27, 300, 300, 1810, KEY_HOLD);
    for (int u = 0; u < 7; u++)
        for (int v = 0; v < 7; v++)
        {
            r.CreateObjectGfx("gem_" + u + "_" + v, 0);
            int colour = (u * 3 + v * 5 + u * v) % 6;
            if (u >= 2 && u <= 5 && v == 3)
                colour = 0;
            float gx = 115 + (u + v - 6) * 27;
            float gy = 27 + (v - u) * 27;
            PicScaled(r, chips + colour, 255, gx, gy, colour == 0 && v == 3 ? 105 : 90, 24, 24, 1811, KEY_HOLD);
        }

    r.CreateEffect("panels", 1, 100);
    r.CreateObjectGfx("scroll", 0);
    Pic(r, scroll, 255, -187, 250, 210, 48, 1805, KEY_HOLD);
    r.CreateObjectGfx("mana", 0);
    Pic(r, mana, 255, -250, 170, 80, 28, 1805, KEY_HOLD);
    r.CreateObjectGfx("giggle", 0);
    Pic(r, giggle, 255, -290, -70, 60, 175, 1805, KEY_HOLD);

    r.CreateEffect("notes", 1, 100);
    TutorialNote(r, "board", slip, firstNote, 180, -235);
    TutorialNote(r, "helper", slip, firstNote + 2, -200, -30);
    TutorialNote(r, "mana", slip, firstNote + 4, -250, 92);
    TutorialNote(r, "goals", slip, firstNote + 6, -187, 248, 105);
    // The menu and rules buttons are the play screen's, not this picture's (the close button stands in
    // their corner here): their note says so, on the strip between the goals' scroll and the close
    // button, clear of the board's gems.
    TutorialNote(r, "menu", slip, firstNote + 8, 141, 255, 88);

    r.CreateEffect("duel_note", 1, 100);
    TutorialNote(r, "duel", slip, firstNote + 10, 200, -140);

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    r.CreateObjectGfx("close", 0);
    r.SubstituteAnimation("Tutorial", "bt_close");
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Anchor(r, 0, 0, 0);
    DialogPicture(r, "picture", back, 0, 0, 400, 300, 1800);
    DialogChild(r, "board", "Tutorial", "board", 0, 0, 0);
    DialogChild(r, "panels", "Tutorial", "panels", 0, 0, 0);
    DialogChild(r, "notes", "Tutorial", "notes", 0, 0, 0);
    DialogChild(r, "duel_note", "Tutorial", "duel_note", 0, 0, 0);
    // The title stands left of the board's note, clear of its slip.
    r.CreateObjectGfx("title", 0);
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        Text(r, title, DialogAlpha(f), 255, 241, 184, -90, -268, 1903, KEY_HOLD);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Texts of the songs, the song replay dialog, the bonus games window and the trophy room.
// "Trophy room_Score00", "Trophy room_Longest cluster00", "Number of spell casts00", "Number of completed
// levels00", "Overall percentage of game completed00" and "You_rank_0000" are written by the trophy room.

int TEXT_SONG_TITLE_FIRST;   // six titles
int TEXT_SONG_BUTTON_FIRST;  // the same six in the body font, for the replay buttons
int TEXT_VERSE_FIRST;        // song s, verse v, line l at + s * 8 + v * 2 + l
int TEXT_SKIP;
int TEXT_SONGS_TITLE;
int TEXT_CLOSE;
int TEXT_SONGS_HINT;
int TEXT_BONUS_TITLE;
int TEXT_BONUS_GAME_FIRST;   // five names
int TEXT_BONUS_LOCK_FIRST;   // five "Finish level n"
int TEXT_TROPHY_TITLE;
int TEXT_TROPHY_RANK_LABEL;
int TEXT_TROPHY_LABEL_FIRST; // five labels
int TEXT_TROPHY_VALUE_FIRST; // five figures the room writes
int TEXT_TROPHY_PERCENT;
int TEXT_TROPHY_RANK;
int TEXT_AWARD_FIRST;        // trophies 0..6 then medals 0..11: name at + 2 * n, how at + 2 * n + 1
int TEXT_TROPHY_WELCOME_FIRST;

void DeclareSongAndTrophyTexts(CFResource@ r)
{
    for (int s = 0; s < 6; s++)
    {
        int entry = AddTextEntry(r, "song_title_" + (s + 1), FONT_TITLE, 5000 + s, ALIGN_CENTER);
        if (s == 0)
            TEXT_SONG_TITLE_FIRST = entry;
    }
    for (int s = 0; s < 6; s++)
    {
        int entry = AddTextEntry(r, "song_button_" + (s + 1), FONT_BODY, 5000 + s, ALIGN_CENTER);
        if (s == 0)
            TEXT_SONG_BUTTON_FIRST = entry;
    }
    for (int s = 0; s < 6; s++)
        for (int line = 0; line < 8; line++)
        {
            int entry = AddTextEntry(r, "song_" + (s + 1) + "_verse_" + line, FONT_BODY, 5010 + s * 10 + line,
                                     ALIGN_CENTER);
            if (s == 0 && line == 0)
                TEXT_VERSE_FIRST = entry;
        }
    TEXT_SKIP = AddTextEntry(r, "song_skip", FONT_BODY, 5070, ALIGN_CENTER);
    TEXT_SONGS_TITLE = AddTextEntry(r, "song_replay_title", FONT_TITLE, 5071, ALIGN_CENTER);
    TEXT_CLOSE = AddTextEntry(r, "common_close", FONT_BODY, 5072, ALIGN_CENTER);
    TEXT_SONGS_HINT = AddTextEntry(r, "song_replay_hint", FONT_BODY, 5073, ALIGN_CENTER);
    TEXT_BONUS_TITLE = AddTextEntry(r, "bonus_games_title", FONT_TITLE, 5080, ALIGN_CENTER);
    for (int i = 0; i < 5; i++)
    {
        int name = AddTextEntry(r, "bonus_game_" + (i + 1), FONT_BODY, 5081 + i, ALIGN_CENTER);
        int lock = AddTextEntry(r, "bonus_game_lock_" + (i + 1), FONT_BODY, 5086 + i, ALIGN_CENTER);
        if (i == 0)
        {
            TEXT_BONUS_GAME_FIRST = name;
            TEXT_BONUS_LOCK_FIRST = lock;
        }
    }
    TEXT_TROPHY_TITLE = AddTextEntry(r, "trophy_room_title", FONT_TITLE, 5100, ALIGN_CENTER);
    TEXT_TROPHY_RANK_LABEL = AddTextEntry(r, "trophy_room_rank_label", FONT_BODY, 5101, ALIGN_CENTER);
    for (int i = 0; i < 5; i++)
    {
        int label = AddTextEntry(r, "trophy_room_label_" + i, FONT_BODY, 5102 + i, ALIGN_LEFT);
        if (i == 0)
            TEXT_TROPHY_LABEL_FIRST = label;
    }
    TEXT_TROPHY_VALUE_FIRST = AddTextEntry(r, "Trophy room_Score00", FONT_BODY, -1, ALIGN_RIGHT);
    AddTextEntry(r, "Trophy room_Longest cluster00", FONT_BODY, -1, ALIGN_RIGHT);
    AddTextEntry(r, "Number of spell casts00", FONT_BODY, -1, ALIGN_RIGHT);
    AddTextEntry(r, "Number of completed levels00", FONT_BODY, -1, ALIGN_RIGHT);
    AddTextEntry(r, "Overall percentage of game completed00", FONT_BODY, -1, ALIGN_RIGHT);
    TEXT_TROPHY_PERCENT = AddTextEntry(r, "trophy_room_percent", FONT_BODY, 5107, ALIGN_RIGHT);
    TEXT_TROPHY_RANK = AddTextEntry(r, "You_rank_0000", FONT_TITLE, -1, ALIGN_CENTER);
    for (int n = 0; n < 19; n++)
    {
        int line = n < 7 ? 5110 + 2 * n : 5130 + 2 * (n - 7);
        int name = AddTextEntry(r, "award_name_" + n, FONT_BODY, line, ALIGN_CENTER);
        AddTextEntry(r, "award_how_" + n, FONT_BODY, line + 1, ALIGN_CENTER);
        if (n == 0)
            TEXT_AWARD_FIRST = name;
    }
    for (int i = 0; i < 4; i++)
    {
        int entry = AddTextEntry(r, "trophy_room_welcome_" + i, i == 0 ? FONT_TITLE : FONT_BODY, 5160 + i,
                                 ALIGN_CENTER);
        if (i == 0)
            TEXT_TROPHY_WELCOME_FIRST = entry;
    }
}

// The trophy room's tooltips (module "Tooltips"): "trophy_1".."trophy_7" and "m_1".."m_12", a taller slip
// with the award's name over how it is won.
void TrophyTooltips(CFResource@ r)
{
    int texture = TextureOf(r, "tooltip_tall", "gfx/tooltips/tooltip_tall.png");
    int slip = r.AddSprite("tooltip_tall", texture, 0, 0, TOOLTIP_WIDTH, 72);
    for (int n = 0; n < 19; n++)
    {
        // The room shows its tooltips at the screen centre, where the room itself stands: each slip hangs
        // just below the middle of its place (a trophy's foot, a medal's ribbon), kept on the screen.
        float placeX = n < 7 ? TrophyX(n) : MedalX(n - 7);
        float x = Clamp(placeX, TOOLTIP_WIDTH / 2 + 4 - 400, 400 - TOOLTIP_WIDTH / 2 - 4);
        float y = (n < 7 ? -110.0f : MedalY(n - 7) + 22) - 12 + TOOLTIP_DROP;
        r.CreateEffect(n < 7 ? "trophy_" + (n + 1) : "m_" + (n - 6), 6, 180);
        r.CreateObjectGfx("panel", 0);
        for (int f = 0; f < 6; f++)
            Pic(r, slip, 255 * f / 5, x, y, TOOLTIP_WIDTH / 2, 0, 2000, KEY_HOLD);
        r.CreateObjectGfx("name", 0);
        for (int f = 0; f < 6; f++)
            Text(r, TEXT_AWARD_FIRST + 2 * n, 255 * f / 5, 120, 60, 10, x, y + 30, 2001, KEY_HOLD);
        r.CreateObjectGfx("how", 0);
        for (int f = 0; f < 6; f++)
            Text(r, TEXT_AWARD_FIRST + 2 * n + 1, 255 * f / 5, 48, 32, 20, x, y + 56, 2001, KEY_HOLD);
    }
}

float Clamp(float v, float low, float high)
{
    return v < low ? low : (v > high ? high : v);
}

// ---------------------------------------------------------------------------------------------------
// Module "BonusLevelWindow": effect "main" is the bonus games window, parts "show" and "hide" (waited for,
// so no modifiers). Object 0 stands in for, in this order: #0 "bt_close", #1 "bonus_title", #2-#6
// "bonus_card_1".."bonus_card_5" (Colour Groups, Item Train, Real or Fake, Gems and Ghosts, Ghost Hunt), each
// with the button parts; a card's "disabled" look names the level that opens it. Object 1 is the panel.

// A bonus game's card centred on (x, y): the card face, its hover glow, the game's picture and its name
// (on "disabled", the picture greyed and the level to finish instead).
void BonusCard(CFResource@ r, string@ effect, ButtonFaces@ faces, int picture, int name, int lock, float x, float y)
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
        Pic(r, sprite, 255, x, y, hx, hy, 1210, KEY_HOLD);
    }
    r.CreateObjectGfx("glow", 0);
    for (int f = 0; f < frames; f++)
        Pic(r, faces.over, ButtonGlow(f), x, y, hx, hy, 1211, KEY_HOLD);
    r.CreateObjectGfx("picture", 0);
    for (int f = 0; f < frames; f++)
    {
        int shade = f == 14 ? 110 : 255;
        r.AddFrameGfx(TEXT_NONE, picture, 255, shade, shade, shade, x, y - 22 + (f == 10 ? 1 : 0), 100, 100, 0, 75,
                      46, KEY_HOLD, 1212, 0);
    }
    r.CreateObjectGfx("label", 0);
    for (int f = 0; f < frames; f++)
    {
        if (f == 14)
            Text(r, lock, 255, 110, 40, 30, x, y + 52, 1213, KEY_HOLD);
        else
            Text(r, name, 255, 48, 32, 20, x, y + 52 + (f == 10 ? 1 : 0), 1213, KEY_HOLD);
    }
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 1, 5, 0);
    r.AddNamedPart("over", 5, 5, 0);
    r.AddNamedPart("leave", 6, 9, 0);
    r.AddNamedPart("down", 10, 10, 0);
    r.AddNamedPart("up", 11, 13, 0);
    r.AddNamedPart("disabled", 14, 14, 0);
}

float BonusCardX(int i)
{
    if (i < 3)
        return -190 + 190 * i;
    return -95 + 190 * (i - 3);
}

float BonusCardY(int i)
{
    return i < 3 ? -95 : 80;
}

void ModuleBonusLevelWindow(CFResource@ r)
{
    r.CreateModule("BonusLevelWindow");
    int panel = r.AddSprite("bonus_window_panel", TextureOf(r, "bonus_window_panel", "gfx/bonus_window/panel.png"),
                            0, 0, 680, 540);
    ButtonFaces@ cards = AddButtonFaces(r, "bonus_card", "gfx/bonus_window/card.png", 170, 160);
    int games = SheetSprites(r, "bonus_games", TextureOf(r, "bonus_games", "gfx/bonus_window/games.png"), 150, 92,
                             5, 5);
    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisualAt(r, "bt_close", faces, TEXT_CLOSE, 1210, 0, 222);
    r.CreateEffect("bonus_title", 1, 100);
    r.CreateObjectGfx("title", 0);
    Text(r, TEXT_BONUS_TITLE, 255, 90, 50, 12, 0, -200, 1210, KEY_HOLD);
    for (int i = 0; i < 5; i++)
        BonusCard(r, "bonus_card_" + (i + 1), cards, games + i, TEXT_BONUS_GAME_FIRST + 2 * i,
                  TEXT_BONUS_LOCK_FIRST + 2 * i, BonusCardX(i), BonusCardY(i));

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    r.CreateObjectGfx("widgets", 0);
    r.SubstituteAnimation("BonusLevelWindow", "bt_close");
    r.SubstituteAnimation("BonusLevelWindow", "bonus_title");
    for (int i = 0; i < 5; i++)
        r.SubstituteAnimation("BonusLevelWindow", "bonus_card_" + (i + 1));
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, DialogAlpha(f), 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    DialogPanelObject(r, panel, 680, 540, 1200);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "songs": effects "main_1".."main_6", the six songs, each played once (no modifiers), 40 s in 160
// frames: object 0 the scene, 1 the title, 2 the verses' parchment, 3 and 4 the verse lines (four verses
// of two lines), 5 the weaver, 6 and 7 drifting sparks, 8 the storybook's border "song_frame", whose
// object 4 stands in for "song_skip_plate", whose object 4 stands in for "bt_skip", the skip button every
// song shares. Two sound objects, the tune and the bells, play samples of the game's effects.

int SONG_FRAMES = 160;
int SONG_VERSE_START = 8;
int SONG_VERSE_FRAMES = 36;

// The alpha of a picture that fades in over frames first..first + 7 and out over the song's last 8.
int SongAlpha(int f, int first)
{
    if (f < first)
        return 0;
    if (f < first + 8)
        return 255 * (f - first + 1) / 8;
    if (f >= SONG_FRAMES - 8)
        return 255 * (SONG_FRAMES - 1 - f) / 8;
    return 255;
}

// The alpha of verse line text at frame f: each verse fades in, holds and fades out over its 36 frames.
int VerseAlpha(int f)
{
    if (f < SONG_VERSE_START || f >= SONG_VERSE_START + 4 * SONG_VERSE_FRAMES)
        return 0;
    int t = (f - SONG_VERSE_START) % SONG_VERSE_FRAMES;
    if (t < 4)
        return 64 * (t + 1) - 1;
    if (t >= SONG_VERSE_FRAMES - 4)
        return 64 * (SONG_VERSE_FRAMES - t) - 1;
    return 255;
}

int VerseAt(int f)
{
    int v = (f - SONG_VERSE_START) / SONG_VERSE_FRAMES;
    if (f < SONG_VERSE_START)
        return 0;
    return v > 3 ? 3 : v;
}

// The tune of song s: a sample starts each verse, and the last one ends the song (the finale for the
// last song); -1 on the other frames.
int SongTune(int s, int f)
{
    if (f == 0) return SAMPLE_SONG_CHIME;
    if (f == 8 || f == 80) return SAMPLE_SONG_HARP;
    if (f == 44) return SAMPLE_SONG_BELL;
    if (f == 116) return SAMPLE_SONG_GLOW;
    if (f == 152) return s == 5 ? SAMPLE_SONG_FINALE : SAMPLE_SONG_CHIME;
    return -1;
}

// The bells of song s answer half-way through each verse; -1 on the other frames.
int SongBells(int s, int f)
{
    if (f == 26 + s || f == 98 - s) return SAMPLE_SONG_SPARK;
    if (f == 62) return SAMPLE_SONG_COIN;
    if (f == 134) return SAMPLE_SONG_BELL;
    return -1;
}

// A sound object over the whole song: the tune (bells false) or the bells of song s.
void SongSound(CFResource@ r, string@ name, int s, bool bells, int volume)
{
    r.CreateObjectSfx(name, 0);
    for (int f = 0; f < SONG_FRAMES; f++)
    {
        int sample = bells ? SongBells(s, f) : SongTune(s, f);
        if (sample >= 0)
            r.AddFrameSfx(sample, volume, 1);
        else
            r.AddFrameSfx(SAMPLE_SONG_CHIME, 0, 0);
    }
}

void Song(CFResource@ r, int s, int scene, int weaver, int spark, int verse)
{
    r.CreateEffect("main_" + (s + 1), SONG_FRAMES, SONG_FRAMES * 250);
    r.CreateObjectGfx("scene", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
        PicScaled(r, scene, SongAlpha(f, 0), 0, 0, 100 + 6.0 * f / SONG_FRAMES, 400, 300, 0, KEY_TWEEN);
    r.CreateObjectGfx("title", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
    {
        int alpha = 0;
        if (f >= 4 && f < 12) alpha = 255 * (f - 3) / 8;
        else if (f >= 12 && f < 40) alpha = 255;
        else if (f >= 40 && f < 48) alpha = 255 * (47 - f) / 8;
        Text(r, TEXT_SONG_TITLE_FIRST + s, alpha, 235, 215, 160, 0, -236, 40, KEY_HOLD);
    }
    r.CreateObjectGfx("verse_panel", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
        Pic(r, verse, SongAlpha(f, 4), 0, 180, 340, 55, 30, KEY_HOLD);
    for (int line = 0; line < 2; line++)
    {
        r.CreateObjectGfx("verse_" + line, 0);
        for (int f = 0; f < SONG_FRAMES; f++)
            Text(r, TEXT_VERSE_FIRST + s * 8 + VerseAt(f) * 2 + line, VerseAlpha(f), 48, 32, 20, 0, 176 + 28 * line,
                 31, KEY_HOLD);
    }
    r.CreateObjectGfx("weaver", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
        PicScaled(r, weaver, SongAlpha(f, 8), -300 + 40.0 * f / SONG_FRAMES, 30 + (f % 16 < 8 ? 0 : -4), 80, 60, 90,
                  20, KEY_TWEEN);
    r.CreateObjectGfx("spark", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
        Pic(r, spark, SongAlpha(f, 8) * 3 / 4, -340 + 680.0 * f / SONG_FRAMES, -120 + 40 * ((f / 10) % 2), 24, 24, 25,
            KEY_TWEEN);
    r.CreateObjectGfx("spark_2", 0);
    for (int f = 0; f < SONG_FRAMES; f++)
        PicScaled(r, spark, SongAlpha(f, 24) / 2, 320 - 500.0 * f / SONG_FRAMES, -40 - 30 * ((f / 12) % 2), 70, 24,
                  24, 25, KEY_TWEEN);
    r.CreateObjectGfx("border", 0);
    r.SubstituteAnimation("songs", "song_frame");
    for (int f = 0; f < SONG_FRAMES; f++)
        Anchor(r, 0, 0, 50);
    SongSound(r, "tune", s, false, 80);
    SongSound(r, "bells", s, true, 60);
}

int SAMPLE_SONG_CHIME;
int SAMPLE_SONG_HARP;
int SAMPLE_SONG_BELL;
int SAMPLE_SONG_GLOW;
int SAMPLE_SONG_FINALE;
int SAMPLE_SONG_SPARK;
int SAMPLE_SONG_COIN;

void ModuleSongs(CFResource@ r)
{
    r.CreateModule("songs");
    SAMPLE_SONG_CHIME = AddSample(r, "song_chime", "sfx/sounds/map_show.ogg");
    SAMPLE_SONG_HARP = AddSample(r, "song_harp", "sfx/sounds/scrolls.ogg");
    SAMPLE_SONG_BELL = AddSample(r, "song_bell", "sfx/sounds/done.ogg");
    SAMPLE_SONG_GLOW = AddSample(r, "song_glow", "sfx/sounds/spell_select.ogg");
    SAMPLE_SONG_FINALE = AddSample(r, "song_finale", "sfx/sounds/win_level.ogg");
    SAMPLE_SONG_SPARK = AddSample(r, "song_spark", "sfx/sounds/bonus_items_flash.ogg");
    SAMPLE_SONG_COIN = AddSample(r, "song_coin", "sfx/sounds/m_amulet.ogg");

    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisual(r, "bt_skip", faces, TEXT_SKIP, 100);
    r.CreateEffect("song_skip_plate", 1, 100);
    for (int i = 0; i < 4; i++)
    {
        r.CreateObjectGfx("gap_" + i, 0);
        Nothing(r, 0);
    }
    AnchoredChild(r, "skip", "songs", "bt_skip", 0, 0, 0, 1);
    int frame = r.AddSprite("song_frame", TextureOf(r, "song_frame", "gfx/songs/frame.png"), 0, 0, 800, 600);
    r.CreateEffect("song_frame", 1, 100);
    r.CreateObjectGfx("border", 0);
    Pic(r, frame, 255, 0, 0, 400, 300, 0, KEY_HOLD);
    for (int i = 1; i < 4; i++)
    {
        r.CreateObjectGfx("gap_" + i, 0);
        Nothing(r, 0);
    }
    AnchoredChild(r, "skip_plate", "songs", "song_skip_plate", 300, 262, 10, 1);

    int verse = r.AddSprite("song_verse", TextureOf(r, "song_verse", "gfx/songs/verse.png"), 0, 0, 680, 110);
    int spark = r.AddSprite("song_spark", TextureOf(r, "song_spark", "gfx/songs/spark.png"), 0, 0, 48, 48);
    int weaver = r.AddSprite("song_weaver", TextureOf(r, "song_weaver", "gfx/background/giggle.png"), 0, 0, 120,
                             180);
    for (int s = 0; s < 6; s++)
    {
        int scene = r.AddSprite("song_scene_" + (s + 1),
                                TextureOf(r, "song_scene_" + (s + 1), "gfx/songs/scene_" + (s + 1) + ".png"), 0, 0,
                                800, 600);
        Song(r, s, scene, weaver, spark, verse);
    }
}

// ---------------------------------------------------------------------------------------------------
// Module "Song_replay": effect "main" is the adventure map's song replay dialog, parts "show" and "hide"
// (no modifiers). Object 0 stands in for "replay_panel": its object 0 is the parchment, object 1 stands
// in for "bt_close", objects 2-7 for "bt_song_1".."bt_song_6" (each titled with its song), object 8 the
// title and object 9 the hint; the panel fades with the dialog.

void ModuleSongReplay(CFResource@ r)
{
    r.CreateModule("Song_replay");
    int panel = r.AddSprite("replay_panel", TextureOf(r, "replay_panel", "gfx/songs/replay_panel.png"), 0, 0, 460,
                            470);
    ButtonFaces@ medium = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    // The songs' names are longer than the wide faces hold clear of their studs.
    ButtonFaces@ wide = AddButtonFaces(r, "button_broad", "gfx/common/button_broad.png", 220, 48);
    ButtonVisual(r, "bt_close", medium, TEXT_CLOSE, 1210);
    for (int s = 0; s < 6; s++)
        ButtonVisual(r, "bt_song_" + (s + 1), wide, TEXT_SONG_BUTTON_FIRST + s, 1210);

    r.CreateEffect("replay_panel", 1, 100);
    r.CreateObjectGfx("panel", 0);
    Pic(r, panel, 255, 0, 0, 230, 235, 1200, KEY_HOLD);
    AnchoredChild(r, "close", "Song_replay", "bt_close", 0, 192, 0, 1);
    for (int s = 0; s < 6; s++)
        AnchoredChild(r, "song_" + (s + 1), "Song_replay", "bt_song_" + (s + 1), 0, -118 + 50 * s, 0, 1);
    r.CreateObjectGfx("title", 0);
    Text(r, TEXT_SONGS_TITLE, 255, 90, 50, 12, 0, -182, 1201, KEY_HOLD);
    r.CreateObjectGfx("hint", 0);
    Text(r, TEXT_SONGS_HINT, 255, 48, 32, 20, 0, -150, 1201, KEY_HOLD);

    r.CreateEffect("main", DIALOG_STEPS * 2, DIALOG_STEPS * 2 * 30);
    r.CreateObjectGfx("panel", 0);
    r.SubstituteAnimation("Song_replay", "replay_panel");
    for (int f = 0; f < DIALOG_STEPS * 2; f++)
        r.AddFrameGfx(TEXT_NONE, SPRITE_NONE, DialogAlpha(f), 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, KEY_HOLD, 0, 0);
    DialogParts(r);
}

// ---------------------------------------------------------------------------------------------------
// Module "TrophyRoom": effect "main" is the hall, looping. Object 0 stands in for "bt_ok", "rank" (frames
// 0-9, the insignia of ranks 0-9), "trophy_1".."trophy_7" (a trophy on its plinth with a glint, looping;
// object 0 is the trophy) and "reward_medals_1".."reward_medals_12" (frame 0 empty, frame 1 the medal on
// its place; object 0 is the medal). Object 1 is the hall picture, the others its texts; the figures are
// "Trophy room_Score00", "Trophy room_Longest cluster00", "Number of spell casts00", "Number of completed
// levels00", "Overall percentage of game completed00", and the rank's name "You_rank_0000".
// Module "window_trophy_room": the first visit's welcome, effect "main" with "bt_ok" (object 0).

// Places in the hall, relative to the screen centre; they agree with gfx/trophy/hall.png.
float TrophyX(int i) { return -100 + 75 * i; }
float MedalX(int j) { return -87 + 84 * (j % 6); }
float MedalY(int j) { return -10 + 88 * (j / 6); }

void ModuleTrophyRoom(CFResource@ r)
{
    r.CreateModule("TrophyRoom");
    int hall = r.AddSprite("trophy_hall", TextureOf(r, "trophy_hall", "gfx/trophy/hall.png"), 0, 0, 800, 600);
    int trophies = SheetSprites(r, "trophies", TextureOf(r, "trophies", "gfx/trophy/trophies.png"), 64, 80, 7, 7);
    int medals = SheetSprites(r, "medals", TextureOf(r, "medals", "gfx/trophy/medals.png"), 48, 64, 12, 12);
    int ranks = SheetSprites(r, "ranks", TextureOf(r, "ranks", "gfx/trophy/ranks.png"), 96, 96, 10, 10);
    int glint = r.AddSprite("trophy_glint", TextureOf(r, "trophy_glint", "gfx/trophy/glint.png"), 0, 0, 32, 32);
    ButtonFaces@ faces = AddButtonFaces(r, "button", "gfx/common/button_medium.png", 140, 40);
    ButtonVisualAt(r, "bt_ok", faces, TEXT_OK, 100, 300, 240);

    r.CreateEffect("rank", 10, 1000);
    r.CreateObjectGfx("insignia", 0);
    for (int f = 0; f < 10; f++)
        Pic(r, ranks + f, 255, -266, -90, 48, 48, 20, KEY_HOLD);
    for (int i = 0; i < 7; i++)
    {
        r.CreateEffect("trophy_" + (i + 1), 8, 1600);
        r.CreateObjectGfx("trophy", 0);
        for (int f = 0; f < 8; f++)
            Pic(r, trophies + i, 255, TrophyX(i), -150, 32, 40, 20, KEY_HOLD);
        r.CreateObjectGfx("glint", 0);
        for (int f = 0; f < 8; f++)
            PicScaled(r, glint, f < 4 ? 255 * f / 3 : 255 * (7 - f) / 4, TrophyX(i) - 14 + 4 * f, -170 + 2 * f,
                      60 + 10 * (f < 4 ? f : 7 - f), 16, 16, 21, KEY_HOLD);
    }
    for (int j = 0; j < 12; j++)
    {
        r.CreateEffect("reward_medals_" + (j + 1), 2, 200);
        r.CreateObjectGfx("medal", 0);
        Pic(r, medals + j, 0, MedalX(j), MedalY(j), 24, 42, 20, KEY_HOLD);
        Pic(r, medals + j, 255, MedalX(j), MedalY(j), 24, 42, 20, KEY_HOLD);
    }

    r.CreateEffect("main", 1, 100);
    r.CreateObjectGfx("places", 0);
    r.SubstituteAnimation("TrophyRoom", "bt_ok");
    r.SubstituteAnimation("TrophyRoom", "rank");
    for (int i = 0; i < 7; i++)
        r.SubstituteAnimation("TrophyRoom", "trophy_" + (i + 1));
    for (int j = 0; j < 12; j++)
        r.SubstituteAnimation("TrophyRoom", "reward_medals_" + (j + 1));
    Anchor(r, 0, 0, 0);
    r.CreateObjectGfx("hall", 0);
    Pic(r, hall, 255, 0, 0, 400, 300, 0, KEY_HOLD);
    r.CreateObjectGfx("title", 0);
    Text(r, TEXT_TROPHY_TITLE, 255, 235, 215, 160, 0, -248, 30, KEY_HOLD);
    r.CreateObjectGfx("rank_label", 0);
    Text(r, TEXT_TROPHY_RANK_LABEL, 255, 200, 214, 255, -266, -170, 30, KEY_HOLD);
    r.CreateObjectGfx("rank_name", 0);
    Text(r, TEXT_TROPHY_RANK, 255, 235, 215, 160, -266, 10, 30, KEY_HOLD);
    for (int i = 0; i < 5; i++)
    {
        r.CreateObjectGfx("label_" + i, 0);
        Text(r, TEXT_TROPHY_LABEL_FIRST + i, 255, 48, 32, 20, -356, 168 + 26 * i, 30, KEY_HOLD);
        r.CreateObjectGfx("value_" + i, 0);
        // The percentage stands left of its "%" (16 px and a space), which ends where the other figures end.
        Text(r, TEXT_TROPHY_VALUE_FIRST + i, 255, 120, 60, 10, i == 4 ? 149 : 170, 168 + 26 * i, 30, KEY_HOLD);
    }
    r.CreateObjectGfx("percent", 0);
    Text(r, TEXT_TROPHY_PERCENT, 255, 120, 60, 10, 170, 272, 30, KEY_HOLD);

    MapWindow(r, "window_trophy_room", TEXT_TROPHY_WELCOME_FIRST);
}

// ---------------------------------------------------------------------------------------------------

void LoadAnimations(CFResource@ r)
{
    DeclareFontsAndTexts(r);
    DeclareMenuTexts(r);
    DeclareMapTexts(r);
    DeclareSongAndTrophyTexts(r);
    ModuleSplashScreen(r);
    ModuleCursor(r);
    ModuleCommon(r);
    ModuleTooltips(r);
    ModuleMainMenu(r);
    ModuleCredits(r);
    ModuleProgressMap(r);
    ModuleProfile(r);
    ModuleMainMenuOptions(r);
    ModuleDuelOptions(r);
    for (int location = 1; location <= 5; location++)
        ModuleItems(r, location);
    ModuleField(r);
    FieldCellMarks(r);
    BonusFieldPieces(r);
    FieldCells(r);
    ModuleCells(r);
    ModuleInterface(r);
    InterfaceInGame(r);
    ModulePotion(r);
    for (int stage = 1; stage <= 5; stage++)
        ModuleBackground(r, stage);
    ModuleDoviveZezuv(r);
    TutorialArrows(r);
    NoMoreMovesWindow(r);
    ModuleBonusLevel1(r);
    ModuleBonusLevel3(r);
    ModuleBonusLevel4(r);
    ModuleBonusLevel5(r);
    ModuleBonusStatistics(r);
    ModuleLevelEnd(r);
    ModuleIngameMenu(r);
    ModuleRulesScreen(r);
    ModuleTutorial(r);
    ModuleBonusLevelWindow(r);
    ModuleSongs(r);
    ModuleSongReplay(r);
    ModuleTrophyRoom(r);
}

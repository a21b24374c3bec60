// A widget's tooltip: the widget's tooltip effect (module "Tooltips", named after the widget) played
// once at a fixed position while the pointer rests on the widget.
#pragma once

class CFAnimation;
class CFAnimationLayer;
class CFResource;

class CFTooltip {
public:
    CFTooltip();
    // Hides the tooltip and deletes its layer.
    ~CFTooltip();
    CFTooltip(const CFTooltip&) = delete;
    CFTooltip& operator=(const CFTooltip&) = delete;

    // Where the next Show places it (logical pixels; x -65535 means the screen centre).
    void SetPosition(float x, float y);
    // Loads the effect, shows it at the position rounded to whole pixels and plays it once. A tooltip
    // whose pictures (as its last frame draws them) would leave the screen there is moved onto it by
    // whole pixels, no further than it must: a widget at the screen's edge keeps its tooltip readable.
    // Nothing happens while a tooltip is shown.
    void Show(CFResource* resource, const char* module, const char* effect);
    void Hide();
    bool IsShown() const { return m_animation != nullptr; }
    CFAnimation* GetAnimation() const { return m_animation; }

    void Update(float dt);
    void Render();

private:
    // Moves the shown animation the least whole pixels that bring its pictures within the screen.
    void KeepOnScreen();

    CFAnimation* m_animation = nullptr;
    CFAnimationLayer* m_layer;
    float m_x;
    float m_y;
};

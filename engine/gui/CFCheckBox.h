// A check box: an animated widget that toggles its tick on every click (before its owner hears the
// click) and shows it with the parts "on" and "off".
#pragma once

#include "engine/gui/CFAnimatedObject.h"

class CFCheckBox : public CFAnimatedObject {
public:
    explicit CFCheckBox(CFResource* resource);

    void SetChecked(bool checked);
    bool IsChecked() const { return m_ticked != 0; }

private:
    void OnClick(CFObject* sender, int button);

    u8 m_ticked = 0;
};

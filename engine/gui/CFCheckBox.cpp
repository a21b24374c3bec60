// Check boxes.
#include "engine/gui/CFCheckBox.h"

CFCheckBox::CFCheckBox(CFResource* resource) : CFAnimatedObject(resource) {
    m_clickEvent += MakeDelegate(this, &CFCheckBox::OnClick);
    SetKind(KIND_CHECK);
}

void CFCheckBox::SetChecked(bool checked) {
    m_ticked = checked ? 1 : 0;
    PlayState(checked ? "on" : "off", false);
}

void CFCheckBox::OnClick(CFObject*, int) {
    // Flips the tick: an unticked box becomes ticked and plays "on", a ticked one plays "off".
    SetChecked(m_ticked == 0);
}

#include "skin/controls/CVxDialogButton.h"

// Sets draw-only children again after the base load, whatever that load returned.
bool CVxDialogButton::Load(const TiXmlElement* element) {
    const bool bLoaded = CVxDialog::Load(element);
    SetOnlyDrawChild(true);
    return bLoaded;
}

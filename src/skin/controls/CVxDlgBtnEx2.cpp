#include "skin/controls/CVxDlgBtnEx2.h"

#include "base/StringConv.h"
#include "skin/core/VxState.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyle.h"

// Draws the style's skin as a nine-grid with a frame chosen from the state. The plain button
// background is used instead when the style names no skin or the lookup finds none. Disabled
// outranks pushed, and pushed outranks hover.
void CVxDlgBtnEx2::PaintBackground(HDC hdc) {
    const VxStyle& style = Style();
    CVxSkinBase* skin =
        style.GetSkin().empty() ? nullptr : GetSkin(torva::WideToUtf8(style.GetSkin()));
    if (!skin) {
        CVxDialogButton::PaintBackground(hdc);
        return;
    }
    const DWORD state = GetState();
    const int frame = IsDisabled()                 ? 3
                      : (state & VxState::kPushed) ? 2
                      : (state & VxState::kHover)  ? 1
                                                   : 0;
    skin->DrawNineGrid(hdc, m_rc, frame, ScalesFonts(), 255);
}

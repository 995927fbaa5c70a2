/*
 * Draws the "imghorzex" skin as a three-part horizontal bitmap. A left end `left` pixels wide and
 * a right end are copied, and the one column after the left end is stretched between them. The
 * frame of the strip is picked from the element's state bits.
 */
#include "skin/skins/CVxSkinImgHorzExtend.h"

#include "skin/core/VxState.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxSkinImgHorzExtend::SetAttribute(std::string_view name, std::string_view value,
                                           bool bLoading) {
    if (name == "left") {
        m_nLeft = VxParseInt(value);
        return S_OK;
    }
    return CVxImageSkin::SetAttribute(name, value, bLoading);
}

void CVxSkinImgHorzExtend::Draw(HDC hdc, const RECT& rc, int state) {
    if (!Prepare())
        return;
    // A negative state is read as no bits set, which gives frame 0.
    const DWORD bits = static_cast<DWORD>(state < 0 ? 0 : state);
    // Disabled wins over pushed, pushed over hover, and with none of these frame 0 is used.
    int frame = 0;
    if (bits & VxState::kDisabled) {
        frame = 3;
    } else if (bits & VxState::kPushed) {
        frame = 2;
    } else if (bits & VxState::kHover) {
        frame = 1;
    }
    const int fx = FrameX(frame);
    const int fw = FrameWidth();
    const int fh = BitmapHeight();
    // The right end is what remains of the frame after the left end and the stretched column. For
    // example, a frame 30 wide with left 10 gives a right end 19 wide that starts at fx+21.
    const int right = fw - m_nLeft - 1;
    Blit(hdc, RECT{rc.left, rc.top, rc.left + m_nLeft, rc.bottom}, fx, 0, m_nLeft, fh);
    Blit(hdc, RECT{rc.left + m_nLeft, rc.top, rc.right - right, rc.bottom}, fx + m_nLeft, 0, 1, fh);
    Blit(hdc, RECT{rc.right - right, rc.top, rc.right, rc.bottom}, fx + fw - right, 0, right, fh);
}

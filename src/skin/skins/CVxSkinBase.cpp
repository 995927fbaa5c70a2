/*
 * Default bodies of the skin interface. Every draw does nothing and the size is empty. The picture
 * also counts as independent of state and always ready, so a kind overrides only the operations it
 * supports.
 */
#include "skin/skins/CVxSkinBase.h"

void CVxSkinBase::DrawFit(HDC, const RECT&, int, int) {}
void CVxSkinBase::Draw(HDC, const RECT&, int) {}
void CVxSkinBase::DrawImageF(Gdiplus::Graphics&, const Gdiplus::RectF&, const Gdiplus::RectF&,
                             const Gdiplus::ImageAttributes*) {}
void CVxSkinBase::DrawPoints(HDC, const POINT (&)[3], const RECT&) {}
void CVxSkinBase::DrawAlpha(HDC, const RECT&, const RECT&, BYTE) {}
void CVxSkinBase::DrawPart(HDC, const RECT&, const RECT&) {}
void CVxSkinBase::DrawTiled(HDC, const RECT&) {}
void CVxSkinBase::DrawGray(HDC, const RECT&, const RECT&) {}
void CVxSkinBase::DrawMirrored(HDC, const RECT&) {}
SIZE CVxSkinBase::GetSkinSize() {
    return SIZE{0, 0};
}
bool CVxSkinBase::IgnoreState() {
    return true;
}
// Because this answers true, callers go on to draws that then do nothing.
bool CVxSkinBase::Prepare() {
    return true;
}
void CVxSkinBase::DrawNineGrid(HDC, const RECT&, int, bool, BYTE) {}
void CVxSkinBase::DrawNineGridWith(HDC, int, const RECT&, const RECT&, BYTE) {}

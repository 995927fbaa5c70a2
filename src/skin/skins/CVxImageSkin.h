#pragma once
// "imglst": a Windows bitmap resource, optionally a strip of frames, copied
// as it is, with a mask colour made transparent, or blended by its alpha.

#include <windows.h>

#include <string_view>

#include "skin/skins/CVxSkinBase.h"

class CVxImageSkin : public CVxSkinBase {
public:
    const char* GetElementName() const override { return "imglst"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    void Draw(HDC hdc, const RECT& rc, int frame) override;
    void DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool dpiScaled, BYTE alpha) override;
    SIZE GetSkinSize() override;
    bool IgnoreState() override { return m_nSubWidth == 0; }
    bool Prepare() override;

protected:
    enum class Mode { None, Mask, Alpha };

    // Copies (stretching when the sizes differ) a source part of the bitmap.
    void Blit(HDC hdc, const RECT& dst, int sx, int sy, int sw, int sh) const;
    int FrameWidth() const { return m_nSubWidth != 0 ? m_nSubWidth : m_size.cx; }
    // Source x of frame `frame` (taken modulo the frame count).
    int FrameX(int frame) const;
    int BitmapHeight() const { return m_size.cy; }

private:
    int m_nSrc = 0;
    Mode m_mode = Mode::None;
    COLORREF m_crMask = RGB(0xFF, 0x00, 0xFF);
    int m_nSubWidth = 0;
    int m_nStretchX = 0;
    int m_nStretchY = 0;
    HBITMAP m_hBitmap = nullptr;  // owned by the image cache
    SIZE m_size = {0, 0};
};

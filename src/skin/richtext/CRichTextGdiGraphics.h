#pragma once
// Rich-text drawing with GDI on a device context; the device context's font,
// colours and background mode are given back when the object goes.

#include <windows.h>

#include "skin/richtext/IRichTextGraphics.h"

class CRichTextGdiGraphics : public IRichTextGraphics {
public:
    explicit CRichTextGdiGraphics(HDC hdc);
    ~CRichTextGdiGraphics() override;
    CRichTextGdiGraphics(const CRichTextGdiGraphics&) = delete;
    CRichTextGdiGraphics& operator=(const CRichTextGdiGraphics&) = delete;

    SIZE TextExtent(std::wstring_view text) override;
    void DrawTextAt(int x, int y, std::wstring_view text) override;
    void SetBackColor(COLORREF color) override;
    void UseFont(HFONT font) override;
    void SetTextColor(COLORREF color) override;

private:
    HDC m_hDc;
    int m_nSaved;
};

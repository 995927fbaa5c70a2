#pragma once
// "richtextex": rich text that also shows inline PNG images (<img src="id"/>).

#include <windows.h>

#include <map>
#include <vector>

#include "skin/render/CVxBitmap.h"
#include "skin/richtext/CVxRichText.h"

class CVxRichTextEx : public CVxRichText {
public:
    CVxRichTextEx() = default;

    const char* GetElementName() const override { return "richtextex"; }

protected:
    bool ShowsImages() const override { return true; }
    void PaintImages(HDC hdc, const std::vector<VxRichImage>& images) override;

private:
    // Decoded once per image id.
    std::map<UINT, CVxBitmap> m_images;
};

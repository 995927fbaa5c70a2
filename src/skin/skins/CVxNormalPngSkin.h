#pragma once
// "skinpng": the png skin whose picture may come from a file (`file`, under
// the skin folder) instead of the resource `src`, drawn with a constant
// alpha (`alpha`, or the integer `extern_alpha_key` of section "alpha" in
// "data\skin\skincfg.ini" beside the executable).

#include <windows.h>

#include <memory>
#include <string>

#include "skin/skins/CVxPngSkin.h"

class CVxNormalPngSkin : public CVxPngSkin {
public:
    CVxNormalPngSkin();
    ~CVxNormalPngSkin() override;

    const char* GetElementName() const override { return "skinpng"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    // Folder that `file` names are relative to; this program sets none, so
    // pictures come from the resources.
    static void SetSkinFolder(const std::wstring& folder);

protected:
    Gdiplus::Image* FetchImage() override;
    Gdiplus::Image* FetchDpiImage(float* scale) override;
    BYTE ConstantAlpha() const override;
    // The embedded picture when no file is found.
    virtual Gdiplus::Image* FetchResourceImage();

private:
    std::wstring m_strFile;
    int m_nAlpha = 255;
    std::wstring m_strAlphaKey;
    std::unique_ptr<Gdiplus::Image> m_fileImage;
};

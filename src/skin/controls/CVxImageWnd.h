#pragma once
// "img": draws a skin over its rectangle, whole, through a GDI+ clip path (pie
// or rectangle) or as a partial draw; sized by the skin unless `use_pos_size`.

#include <windows.h>

#include <string>
#include <vector>

#include "skin/element/CVxWindow.h"

class CVxSkinBase;

class CVxImageWnd : public CVxWindow {
public:
    ~CVxImageWnd() override;

    const char* GetElementName() const override { return "img"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void OnAttributesLoaded() override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    const std::string& GetSkinName() const { return m_strSkin; }
    const std::string& GetGroup() const { return m_strGroup; }

protected:
    void PaintContent(HDC hdc) override;
    // Draws the skin by the clip type with frame `frame`.
    void PaintSkin(HDC hdc, CVxSkinBase* skin, int frame);

    std::string m_strSkin;
    int m_nSub = -1;
    std::string m_strIco;
    int m_nIcoTop = 0;
    std::wstring m_strCaption;
    int m_nCaptionTop = 0;
    std::string m_strGroup;
    std::string m_strMask;
    int m_nClipType = 0;
    std::vector<int> m_clipParams;
    int m_nAlpha = -1;
    bool m_bUsePosSize = false;

private:
    void PaintClipped(HDC hdc, CVxSkinBase* skin);
};

#pragma once
// "progress": a bar between `min` and `max` at `value` over a background skin
// (or a rounded rectangle), optionally with its percentage, or a moving block
// in indeterminate mode.

#include <string>

#include "skin/element/CVxWindow.h"

class CVxProgress : public CVxWindow {
public:
    const char* GetElementName() const override { return "progress"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    VxAccRole AccRole() const override { return VxAccRole::ProgressBar; }
    // The per cent done, as the bar shows it.
    std::wstring AccValue() const override;

    // Orders min and max, clamps the stored value and answers the fraction
    // done (0 when min equals max).
    double Fraction();
    int GetValue() const { return m_nValue; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    // The bar's rectangle for a fraction, or of the moving block.
    RECT BarRect(double fraction);

protected:
    void PaintContent(HDC hdc) override;
    // The percentage text; the extended bar appends its own text.
    virtual std::wstring PercentText(double fraction) const;

    int m_nMin = 0;
    int m_nMax = 0;
    int m_nValue = 0;
    int m_nSkinPosX = 2;
    bool m_bShowPercent = false;
    bool m_bIndeterminate = false;
    std::string m_strBgSkin;
    std::string m_strPosSkin;

private:
    RECT NextBlock();
    int m_nBlockLeft = -1;
    int m_nBlockWidth = 0;
};

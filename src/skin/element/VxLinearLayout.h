#pragma once
// The `linearlayout` container: children in a row or a column, each measured
// for the layout's size and placed after the previous one with its margins
// and the layout's spacing.

#include <windows.h>

#include <string_view>

#include "skin/element/CVxDialog.h"

namespace VxWin {

class VxLinearLayout : public CVxDialog {
public:
    const char* GetElementName() const override { return "linearlayout"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void RelayoutChildren() override;
    void PositionChild(CVxWindow* child) override;
    void OnChildChanged(CVxWindow* child, std::string_view attribute) override;

    int Orientation() const { return m_nOrientation; }

protected:
    void PaintChildren(HDC hdc, HRGN hrgnUpdate) override;

private:
    int m_nOrientation = 0;
    bool m_bReverse = false;
    int m_nSpace = 0;
    bool m_bClipRegion = true;
};

}  // namespace VxWin

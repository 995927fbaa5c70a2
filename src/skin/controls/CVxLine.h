#pragma once
// "hr": a line along the element (horizontal when wider than high), `size`
// pixels thick in the text colour, solid or dashed by `style`.

#include "skin/element/CVxWindow.h"

class CVxLine : public CVxWindow {
public:
    const char* GetElementName() const override { return "hr"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

protected:
    void PaintContent(HDC hdc) override;

private:
    int m_nSize = 1;
    int m_nPenStyle = PS_SOLID;
};

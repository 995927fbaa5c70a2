#pragma once
// "offset": moves the current point right by `offset` pixels (wrapping onto
// later lines), then keeps `length` pixels free as one unbreakable blank.

#include "skin/richtext/CVxRichObj.h"

class CVxRichOffsetObj : public CVxRichObj {
public:
    const char* GetElementName() const override { return "offset"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void Layout(VxRich2Context& context) override;

private:
    int m_nOffset = 0;
    int m_nLength = 0;
    RECT m_rc = {};
};

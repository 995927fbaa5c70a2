#pragma once
// Base of the objects a "richtext2" element is built from (text, char,
// break, offset). Objects are laid out into a VxRichFlow and drawn through
// an IRichTextGraphics; every object accepts `notifymsg`, the message its
// element sends to the host window when the object is clicked.

#include <windows.h>

#include <string_view>

#include "skin/core/CVxObject.h"
#include "skin/core/VxAttrValue.h"

class IRichTextGraphics;
class VxRichFlow;

struct VxRich2Context {
    IRichTextGraphics& graphics;
    VxRichFlow& flow;
    bool bScaleFonts;
    WORD wFont;       // the element's font code
    COLORREF crText;  // the element's text colour; none keeps the device context's
};

class CVxRichObj : public CVxObject {
public:
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    UINT GetNotifyMsg() const { return m_uNotifyMsg; }
    virtual void Layout(VxRich2Context& context) = 0;
    virtual void Paint(VxRich2Context& context, bool bHovered);
    // True when the point lies on what the object drew at the last layout.
    virtual bool HitTest(POINT pt) const;
    // The cursor over the object (its style's); null for objects that show none.
    virtual LPCWSTR Cursor() const { return nullptr; }

private:
    UINT m_uNotifyMsg = 0;
};

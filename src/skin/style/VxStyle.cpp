/*
 * Holds one style class, a named set of colours, fonts, text flags, margins, a cursor and a skin
 * name, which elements pick with their `class` attribute. SetAttribute looks a name up in the
 * integer, colour and font tables in turn, then checks the few attributes that need their own
 * handling, and passes anything else to the base object.
 */
#include "skin/style/VxStyle.h"

#include "base/StringConv.h"

namespace {
// DrawText must never write into the element's text.
constexpr UINT kNoModifyString = ~static_cast<UINT>(DT_MODIFYSTRING);
}  // namespace

// Member pointers let one loop per table assign any field of that type. The first table entry
// whose name matches wins and returns S_OK.
HRESULT VxStyle::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    struct IntField {
        const char* name;
        int VxStyle::*field;
    };
    static const IntField kInts[] = {
        {"x-margin", &VxStyle::m_nXMargin},
        {"y-margin", &VxStyle::m_nYMargin},
        {"spacing", &VxStyle::m_nSpacing},
        {"linespacing", &VxStyle::m_nLineSpacing},
        {"shadow", &VxStyle::m_nShadow},
        {"gdiplus", &VxStyle::m_nGdiPlus},
        {"gdipluscalctxt", &VxStyle::m_nGdiPlusCalcTxt},
        {"bggdiplus", &VxStyle::m_nBgGdiPlus},
        {"alphabg", &VxStyle::m_nAlphaBg},
        {"alphatxt", &VxStyle::m_nAlphaTxt},
        {"gditxtrndhit", &VxStyle::m_nGdiTxtRndHint},
        {"yhresizedisable", &VxStyle::m_nYhResizeDisable},
        {"focuscue", &VxStyle::m_nFocusCue},
        {"focusinset", &VxStyle::m_nFocusInset},
    };
    struct ColorField {
        const char* name;
        COLORREF VxStyle::*field;
    };
    static const ColorField kColors[] = {
        {"crbg", &VxStyle::m_crBg},
        {"crbghover", &VxStyle::m_crBgHover},
        {"crtext", &VxStyle::m_crText},
        {"crhover", &VxStyle::m_crHover},
        {"crdisabled", &VxStyle::m_crDisabled},
        {"crpush", &VxStyle::m_crPush},
        {"crshadow", &VxStyle::m_crShadow},
        {"crfocus", &VxStyle::m_crFocus},
    };
    struct FontField {
        const char* name;
        WORD VxStyle::*field;
    };
    static const FontField kFonts[] = {
        {"font", &VxStyle::m_wFont},
        {"hoverfont", &VxStyle::m_wHoverFont},
        {"pushfont", &VxStyle::m_wPushFont},
    };

    for (const IntField& f : kInts) {
        if (name == f.name) {
            this->*f.field = VxParseInt(value);
            return S_OK;
        }
    }
    for (const ColorField& f : kColors) {
        if (name == f.name) {
            this->*f.field = VxParseColor(value);
            return S_OK;
        }
    }
    for (const FontField& f : kFonts) {
        if (name == f.name) {
            this->*f.field = VxParseFontCode(value);
            return S_OK;
        }
    }
    if (name == "name") {
        // The name and skin are stored wide, and skin lookups convert them back to UTF-8.
        m_strName = torva::Utf8ToWide(value);
    } else if (name == "skin") {
        m_strSkin = torva::Utf8ToWide(value);
    } else if (name == "textmode") {
        m_uTextMode = VxParseHex(value) & kNoModifyString;
    } else if (name == "textmodeex") {
        m_uTextModeEx = VxParseHex(value) & kNoModifyString;
    } else if (name == "margin") {
        // Attributes apply in document order, so a later x-margin or y-margin overrides this, and
        // a later margin overrides both.
        m_nXMargin = m_nYMargin = VxParseInt(value);
    } else if (name == "cursor") {
        // A value other than "hand" or "arrow" keeps the cursor already set and returns S_FALSE.
        if (value == "hand") {
            m_pszCursor = IDC_HAND;
        } else if (value == "arrow") {
            m_pszCursor = IDC_ARROW;
        } else {
            return S_FALSE;
        }
    } else {
        return CVxObject::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

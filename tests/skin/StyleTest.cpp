// Style classes: every attribute's default and how each value is read.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "skin/style/VxStyle.h"

namespace {

using Getter = std::function<long long(const VxStyle&)>;

// Pairs an attribute name with a getter whose result is widened to long long. Colour, flag and
// integer getters can then share one table and one comparison.
struct Field {
    const char* attribute;
    Getter get;
    long long defaultValue;
};

// Expands to a Field whose captureless lambda calls the named getter. The cast gives every getter
// the Getter's single result type.
#define FIELD(attr, getter, def)                                                       \
    Field {                                                                            \
        attr, [](const VxStyle& s) { return static_cast<long long>(s.getter()); }, def \
    }

// Lists every numeric attribute with the value a fresh VxStyle holds. The same table drives both
// the default check and the per-value cases through FieldOf.
const Field kFields[] = {
    FIELD("crbg", GetCrBg, 0xFFFFFFFF),
    FIELD("crbghover", GetCrBgHover, 0xFFFFFFFF),
    FIELD("crtext", GetCrText, 0xFFFFFFFF),
    FIELD("crhover", GetCrHover, 0xFFFFFFFF),
    FIELD("crdisabled", GetCrDisabled, RGB(0xCC, 0xCC, 0xCC)),
    FIELD("crpush", GetCrPush, 0xFFFFFFFF),
    FIELD("textmode", GetTextMode, DT_SINGLELINE | DT_BOTTOM),
    FIELD("textmodeex", GetTextModeEx, 0),
    FIELD("font", GetFont, 0),
    FIELD("hoverfont", GetHoverFont, 0),
    FIELD("pushfont", GetPushFont, 0),
    FIELD("x-margin", GetXMargin, 0),
    FIELD("y-margin", GetYMargin, 0),
    FIELD("spacing", GetSpacing, 0),
    FIELD("linespacing", GetLineSpacing, 20),
    FIELD("shadow", GetShadow, 0),
    FIELD("crshadow", GetCrShadow, RGB(1, 1, 1)),
    FIELD("gdiplus", GetGdiPlus, 0),
    FIELD("gdipluscalctxt", GetGdiPlusCalcTxt, 0),
    FIELD("bggdiplus", GetBgGdiPlus, 0),
    FIELD("alphabg", GetAlphaBg, 255),
    FIELD("alphatxt", GetAlphaTxt, 254),
    FIELD("gditxtrndhit", GetGdiTxtRndHint, 0),
    FIELD("yhresizedisable", GetYhResizeDisable, 0),
};

// Linear search by exact, case-sensitive name. An unknown name records a non-fatal failure and
// returns the first entry, so the caller still has a getter to call and the case fails instead of
// crashing.
const Field& FieldOf(const char* attribute) {
    for (const Field& f : kFields)
        if (std::string(f.attribute) == attribute)
            return f;
    ADD_FAILURE() << "no field " << attribute;
    return kFields[0];
}

// Besides every table row, checks the non-numeric defaults: empty name and skin, the arrow cursor,
// and the element name "style".
TEST(Style, EveryAttributeHasItsDefault) {
    VxStyle style;
    for (const Field& f : kFields) EXPECT_EQ(f.defaultValue, f.get(style)) << f.attribute;
    EXPECT_EQ(L"", style.GetName());
    EXPECT_EQ(L"", style.GetSkin());
    EXPECT_EQ(IDC_ARROW, style.GetCursor());
    EXPECT_STREQ("style", style.GetElementName());
    EXPECT_TRUE(style.HasElementName("style"));
}

struct ValueCase {
    const char* attribute;
    const char* value;
    long long expected;
};

class StyleValue : public ::testing::TestWithParam<ValueCase> {};

// Each case sets one attribute on a fresh style, so no earlier value leaks in. It expects S_OK and
// reads the result back through the attribute's own getter.
TEST_P(StyleValue, ReadAsItsKind) {
    const ValueCase& c = GetParam();
    VxStyle style;
    EXPECT_EQ(S_OK, style.SetAttribute(c.attribute, c.value, true));
    EXPECT_EQ(c.expected, FieldOf(c.attribute).get(style)) << c.attribute << "=" << c.value;
}

// Traced examples. "33zzFC" keeps 0x33 and 0xFC but reads the bad pair as 0. "FF" fills only red,
// and "" gives 0, so missing pairs read 0. Textmode "2014" is 0x2000 | 0x10 | 0x4. "10000" gives 0
// and "10025" gives 0x25, so the 0x10000 bit is dropped. Hexadecimal values reject a "0x" prefix.
// Font "10204" keeps the low 16 bits, 0x0204. Decimal values stop at the first non-digit: "12px"
// is 12 and "abc" is 0.
INSTANTIATE_TEST_SUITE_P(
    Values, StyleValue,
    ::testing::Values(
        // RRGGBB; a pair that is not hexadecimal reads as 0.
        ValueCase{"crtext", "3370FC", RGB(0x33, 0x70, 0xFC)},
        ValueCase{"crbg", "6f757b", RGB(0x6F, 0x75, 0x7B)},
        ValueCase{"crhover", "33zzFC", RGB(0x33, 0x00, 0xFC)},
        ValueCase{"crdisabled", "FF", RGB(0xFF, 0, 0)}, ValueCase{"crshadow", "", RGB(0, 0, 0)},
        ValueCase{"crpush", "000000", 0}, ValueCase{"crbghover", "FFFFFF", 0xFFFFFF},
        // Hexadecimal DrawText flags without DT_MODIFYSTRING.
        ValueCase{"textmode", "25", DT_SINGLELINE | DT_VCENTER | DT_CENTER},
        ValueCase{"textmode", "2014", DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER},
        ValueCase{"textmode", "8028", DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM},
        ValueCase{"textmode", "10000", 0}, ValueCase{"textmode", "10025", 0x25},
        ValueCase{"textmode", "0x25", 0}, ValueCase{"textmodeex", "10024", 0x24},
        // Font codes: 16 bits kept.
        ValueCase{"font", "0C00", 0x0C00}, ValueCase{"hoverfont", "10204", 0x0204},
        ValueCase{"pushfont", "0x04", 0},
        // Decimal, atoi-like.
        ValueCase{"x-margin", "7", 7}, ValueCase{"y-margin", "-3", -3},
        ValueCase{"spacing", "12px", 12}, ValueCase{"linespacing", "abc", 0},
        ValueCase{"alphatxt", "255", 255}, ValueCase{"alphabg", "128", 128},
        ValueCase{"shadow", "1", 1}, ValueCase{"gdiplus", "1", 1},
        ValueCase{"gdipluscalctxt", "1", 1}, ValueCase{"bggdiplus", "1", 1},
        ValueCase{"gditxtrndhit", "4", 4}, ValueCase{"yhresizedisable", "1", 1}));

// margin sets both axes. A later x-margin overwrites only X, so the result depends on the order
// the attributes arrive.
TEST(Style, MarginSetsBothAndLaterSingleMarginsWin) {
    VxStyle style;
    EXPECT_EQ(S_OK, style.SetAttribute("margin", "3", true));
    EXPECT_EQ(3, style.GetXMargin());
    EXPECT_EQ(3, style.GetYMargin());
    EXPECT_EQ(S_OK, style.SetAttribute("x-margin", "5", true));
    EXPECT_EQ(5, style.GetXMargin());
    EXPECT_EQ(3, style.GetYMargin());
}

// Cursor names match only in lower case. "HAND" returns S_FALSE and leaves the earlier hand cursor
// unchanged, and "arrow" restores the default.
TEST(Style, CursorNamesAndOtherValues) {
    VxStyle style;
    EXPECT_EQ(S_OK, style.SetAttribute("cursor", "hand", true));
    EXPECT_EQ(IDC_HAND, style.GetCursor());
    EXPECT_EQ(S_FALSE, style.SetAttribute("cursor", "HAND", true));
    EXPECT_EQ(IDC_HAND, style.GetCursor());
    EXPECT_EQ(S_OK, style.SetAttribute("cursor", "arrow", true));
    EXPECT_EQ(IDC_ARROW, style.GetCursor());
}

// name and skin are stored as wide text. An unknown attribute name returns E_FAIL and changes
// nothing, so font stays 0 after "Font".
TEST(Style, TextsAndUnknownNames) {
    VxStyle style;
    EXPECT_EQ(S_OK, style.SetAttribute("name", "text_center", true));
    EXPECT_EQ(S_OK, style.SetAttribute("skin", "close_20", true));
    EXPECT_EQ(L"text_center", style.GetName());
    EXPECT_EQ(L"close_20", style.GetSkin());
    EXPECT_EQ(E_FAIL, style.SetAttribute("colour", "FFFFFF", true));
    EXPECT_EQ(E_FAIL, style.SetAttribute("Font", "0C00", true));  // names are case-sensitive
    EXPECT_EQ(0, style.GetFont());
}

}  // namespace

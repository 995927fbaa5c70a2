// What each element kind says it is, and that the three places that ask
// (the focus ring, the mouse router and the accessible objects) agree, for
// every kind the catalogue can create: a new kind without a row here fails.

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "skin/controls/CVxControlCreator.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxElementFactory.h"
#include "skin/core/VxState.h"
#include "skin/host/VxAccessible.h"
#include "skin/host/VxFocusRing.h"
#include "skin/host/VxMouseRouter.h"

namespace {

struct KindRow {
    const char* name;
    const wchar_t* verb;  // default action; empty: not clickable
    bool headerPress;     // a press in the header goes to it, not to a drag
    bool headerDouble;    // a double click there goes to it, not to maximise
    bool tabStop;
    long role;
    bool realWindow;
};

// clang-format off
const KindRow kKinds[] = {
    // name            verb       press  double tab    role                       real
    {"dlg",           L"",        false, false, false, ROLE_SYSTEM_GROUPING,      false},
    {"text",          L"",        false, false, false, ROLE_SYSTEM_STATICTEXT,    false},
    {"button",        L"Press",   true,  true,  true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"img",           L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       false},
    {"progress",      L"",        false, false, false, ROLE_SYSTEM_PROGRESSBAR,   false},
    {"progressex",    L"",        false, false, false, ROLE_SYSTEM_PROGRESSBAR,   false},
    {"imgbtn",        L"Press",   true,  true,  true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"skinbtn",       L"Press",   true,  true,  true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"realwnd",       L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       true},
    {"realwnd2",      L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       true},
    {"hr",            L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       false},
    {"check",         L"Check",   true,  true,  true,  ROLE_SYSTEM_CHECKBUTTON,   false},
    {"radio",         L"Select",  true,  false, true,  ROLE_SYSTEM_RADIOBUTTON,   false},
    {"richtext",      L"",        false, false, false, ROLE_SYSTEM_STATICTEXT,    false},
    {"link",          L"Jump",    true,  true,  true,  ROLE_SYSTEM_LINK,          false},
    {"dlgbtn",        L"Press",   true,  true,  true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"listwnd",       L"",        true,  true,  true,  ROLE_SYSTEM_LIST,          false},
    {"listitem",      L"",        false, false, false, ROLE_SYSTEM_LISTITEM,      false},
    {"expendimg",     L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       false},
    {"realwndex",     L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       true},
    {"richtextex",    L"",        false, false, false, ROLE_SYSTEM_STATICTEXT,    false},
    {"listscrollbar", L"",        false, false, false, ROLE_SYSTEM_GRAPHIC,       false},
    {"dlgbtnEx2",     L"Press",   true,  false, true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"richtext2",     L"",        false, false, false, ROLE_SYSTEM_STATICTEXT,    false},
    // In the header it needs headacceptlbtndownmsg, like a caption picture.
    {"syncstatusbtn", L"Press",   false, false, true,  ROLE_SYSTEM_PUSHBUTTON,    false},
    {"linearlayout",  L"",        false, false, false, ROLE_SYSTEM_GROUPING,      false},
};
// clang-format on

class KindTraits : public ::testing::Test {
protected:
    std::unique_ptr<CVxWindow> Make(const char* name) {
        return VxElementFactory::Create(name, &m_creator);
    }
    CVxControlCreator m_creator;
};

TEST_F(KindTraits, EveryKindTheCatalogueCreatesHasARow) {
    std::set<std::string> catalogue{"dlg"};
    for (const std::string& name : VxElementFactory::Builtins().Names()) catalogue.insert(name);
    for (const std::string& name : CVxControlCreator::ExtensionNames()) catalogue.insert(name);
    std::set<std::string> rows;
    for (const KindRow& row : kKinds) rows.insert(row.name);
    EXPECT_EQ(catalogue, rows);
}

TEST_F(KindTraits, RingRouterAndAccessibilityReadTheKind) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto element = Make(row.name);
        ASSERT_TRUE(element);
        EXPECT_EQ(row.tabStop, VxFocusRing::WantsFocus(element.get()));
        EXPECT_EQ(row.headerPress, VxMouseRouter::PressGoesToElement(element.get(), false));
        EXPECT_EQ(row.headerDouble, VxMouseRouter::PressGoesToElement(element.get(), true));
        EXPECT_EQ(row.role, VxAccessible::RoleOf(element.get()));
        EXPECT_EQ(std::wstring(row.verb), VxAccessible::DefaultActionOf(element.get()));
        EXPECT_EQ(row.realWindow, element->HostsRealWindow());
        EXPECT_EQ(nullptr, element->RealWindow()) << "no host, no window";
    }
}

TEST_F(KindTraits, TheThreeAgree) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto element = Make(row.name);
        ASSERT_TRUE(element);
        const CVxWindow* e = element.get();
        const bool bClickable = !VxAccessible::DefaultActionOf(e).empty();
        // What a screen reader can press, the keyboard can reach, and both
        // are in the accessible tree.
        if (bClickable) {
            EXPECT_TRUE(VxFocusRing::WantsFocus(e));
        }
        if (VxFocusRing::WantsFocus(e) || bClickable) {
            EXPECT_TRUE(VxAccessible::IsExposed(e));
        }
        // A double click the element takes, its press it takes too.
        if (VxMouseRouter::PressGoesToElement(e, true)) {
            EXPECT_TRUE(VxMouseRouter::PressGoesToElement(e, false));
        }
        // A real window is its own stop and its own object, never the element.
        if (e->HostsRealWindow()) {
            EXPECT_FALSE(VxFocusRing::WantsFocus(e));
            EXPECT_FALSE(bClickable);
        }
    }
}

TEST_F(KindTraits, LayoutAttributesOverrideTheKind) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto element = Make(row.name);
        ASSERT_TRUE(element);
        element->SetAttribute("headacceptlbtndownmsg", "1", true);
        EXPECT_TRUE(VxMouseRouter::PressGoesToElement(element.get(), false));
        EXPECT_TRUE(VxMouseRouter::PressGoesToElement(element.get(), true));
        element->SetAttribute("tabstop", row.tabStop ? "0" : "1", true);
        EXPECT_EQ(!row.tabStop, VxFocusRing::WantsFocus(element.get()));
        // `accrole` changes what is heard, not what the kind does.
        element->SetAttribute("accrole", "text", true);
        EXPECT_EQ(ROLE_SYSTEM_STATICTEXT, VxAccessible::RoleOf(element.get()));
        EXPECT_EQ(std::wstring(row.verb).empty(),
                  VxAccessible::DefaultActionOf(element.get()).empty());
    }
}

TEST_F(KindTraits, VerbsAndValuesFollowTheState) {
    auto check = Make("check");
    check->ChangeState(VxState::kChecked, 0);
    EXPECT_EQ(L"Uncheck", VxAccessible::DefaultActionOf(check.get()));

    auto progress = Make("progress");
    EXPECT_EQ(L"0%", progress->AccValue()) << "min equal to max";
    progress->SetAttribute("max", "200", true);
    progress->SetAttribute("value", "50", true);
    EXPECT_EQ(L"25%", progress->AccValue());
    auto text = Make("text");
    EXPECT_EQ(L"", text->AccValue());
}

}  // namespace

// The control catalogue without a window: which names make which kinds, and
// the behaviour of the kinds the program's layouts use, driven by the
// messages the host sends them and painted into memory canvases.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "HostTestSupport.h"
#include "SkinTreeSupport.h"
#include "skin/controls/CVxControlCreator.h"
#include "skin/controls/CVxImageBtnWnd.h"
#include "skin/controls/CVxListWnd.h"
#include "skin/controls/CVxProgress.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/VxElementFactory.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"
#include "skin/host/VxLayout.h"

namespace {

// Runs hosttest::LoadTables once before the suite's first test, so every test can rely on the
// tables it loads.
class Controls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::LoadTables(); }

    // A 400 x 300 layout whose body holds `elements`.
    std::unique_ptr<VxLayout> Layout(const std::string& elements) {
        // Wraps the fragment in a 400 x 300 layer and loads it with m_creator so that extension
        // names resolve. It then arranges it into the full rectangle, so element rects are final
        // before any test reads them.
        auto layout = std::make_unique<VxLayout>();
        const std::string xml =
            "<layer width=\"400\" height=\"300\"><body>" + elements + "</body></layer>";
        EXPECT_TRUE(layout->Load(xml, &m_creator)) << xml;
        layout->Arrange(RECT{0, 0, 400, 300});
        return layout;
    }
    // Packs the client point into lParam with MAKELPARAM, passes wParam 0, and returns whatever
    // ProcessMessage wrote to its result out-parameter.
    static LRESULT Send(CVxWindow* element, UINT message, int x, int y) {
        LRESULT result = 0;
        element->ProcessMessage(message, 0, MAKELPARAM(x, y), &result);
        return result;
    }

    // The host's factory for extension names. It is new for each test, so a chained factory set in
    // one test cannot reach another.
    CVxControlCreator m_creator;
};

TEST_F(Controls, NamesMakeTheirKinds) {
    const char* const builtins[] = {
        "dlg",     "text",     "button", "img",   "progress", "progressex", "imgbtn", "skinbtn",
        "realwnd", "realwnd2", "hr",     "check", "radio",    "richtext",   "link",   "dlgbtn"};
    // Every built-in kind must come from the factory even with a null host creator.
    for (const char* name : builtins) {
        auto element = VxElementFactory::Create(name, nullptr);
        ASSERT_TRUE(element) << name;
        EXPECT_STREQ(name, element->GetElementName());
    }
    const char* const extensions[] = {"listwnd",       "listitem",      "expendimg", "realwndex",
                                      "richtextex",    "listscrollbar", "dlgbtnEx2", "richtext2",
                                      "syncstatusbtn", "linearlayout"};
    // Each extension name must fail without the host's factory and succeed with it, and each
    // reports its own name back.
    for (const char* name : extensions) {
        EXPECT_FALSE(VxElementFactory::Create(name, nullptr))
            << name << " without the host's factory";
        auto element = VxElementFactory::Create(name, &m_creator);
        ASSERT_TRUE(element) << name;
        EXPECT_STREQ(name, element->GetElementName());
    }
    // Case-sensitive; unknown names go to the chained factory, else nowhere.
    EXPECT_FALSE(VxElementFactory::Create("Button", &m_creator));
    EXPECT_FALSE(VxElementFactory::Create("tabctrl", &m_creator));
    // Records the name it was asked for and makes nothing. Creation still fails, but the test can
    // see that the unknown name was passed along.
    class Chained : public IVxControlCreator {
    public:
        std::unique_ptr<CVxWindow> CreateControl(std::string_view name) override {
            asked = std::string(name);
            return nullptr;
        }
        std::string asked;
    } chained;
    m_creator.SetChained(&chained);
    EXPECT_FALSE(VxElementFactory::Create("tabctrl", &m_creator));
    EXPECT_EQ("tabctrl", chained.asked);
    // Unhooks the local factory before the test ends. Otherwise m_creator would hold a pointer to
    // an object that has already been destroyed.
    m_creator.SetChained(nullptr);
}

// The nesting is four levels deep: listwnd, listitem, syncstatusbtn, imgbtn. Finding id 4 as an
// imgbtn shows that each extension container built its children through the host factory.
TEST_F(Controls, ExtensionContainersBuildChildrenWithTheHostFactory) {
    auto layout = Layout(
        "<listwnd id=\"1\" pos=\"0,0,200,100\"><listitem id=\"2\" height=\"30\">"
        "<syncstatusbtn id=\"3\" pos=\"0,0,50,20\"><imgbtn id=\"4\" pos=\"0,0,20,20\"/>"
        "</syncstatusbtn></listitem></listwnd>");
    ASSERT_NE(nullptr, layout->FindElementById(4));
    EXPECT_STREQ("imgbtn", layout->FindElementById(4)->GetElementName());
}

// The attributes as given, the min, max and value the control is expected to store, and the
// fraction it is expected to report.
struct ProgressCase {
    int min, max, value;
    int storedMin, storedMax, storedValue;
    double fraction;
};

TEST_F(Controls, ProgressOrdersAndClampsItsRange) {
    // 150 clamps to 100, giving 1.0, and -5 clamps to 0. The reversed range 100..0 is stored as
    // 0..100, so 30 gives 0.3. With min equal to max the fraction is 0 and the value 3 is stored
    // as given. For -50..50, a value of 0 gives (0 + 50) / 100 = 0.5.
    const ProgressCase cases[] = {
        {0, 100, 150, 0, 100, 100, 1.0}, {0, 100, -5, 0, 100, 0, 0.0},
        {100, 0, 30, 0, 100, 30, 0.3},   {5, 5, 3, 5, 5, 3, 0.0},
        {-50, 50, 0, -50, 50, 0, 0.5},
    };
    for (const ProgressCase& c : cases) {
        CVxProgress progress;
        progress.SetAttribute("min", std::to_string(c.min), true);
        progress.SetAttribute("max", std::to_string(c.max), true);
        progress.SetAttribute("value", std::to_string(c.value), true);
        EXPECT_DOUBLE_EQ(c.fraction, progress.Fraction())
            << c.min << "," << c.max << "," << c.value;
        EXPECT_EQ(c.storedMin, progress.GetMin());
        EXPECT_EQ(c.storedMax, progress.GetMax());
        EXPECT_EQ(c.storedValue, progress.GetValue());
    }
}

TEST_F(Controls, ProgressDrawsFullAndEmptyBars) {
    // The colour the test expects the filled part of a bar to be painted in.
    const COLORREF bar = RGB(66, 97, 144);
    auto layout = Layout(
        "<progress id=\"1\" pos=\"10,10,210,30\" min=\"0\" max=\"100\" value=\"150\"/>"
        "<progress id=\"2\" pos=\"10,50,210,70\" min=\"7\" max=\"7\" value=\"7\" "
        "showpercent=\"1\"/>");
    skintree::Canvas canvas(400, 300);
    canvas.Clear(RGB(255, 255, 255));
    layout->Draw(canvas.Dc(), nullptr);
    // Value 150 over max 100 fills right up to x = 200, near the bar's right edge at 210.
    EXPECT_EQ(bar, canvas.At(200, 20)) << "a value over max fills the bar";
    EXPECT_EQ(bar, canvas.At(15, 20));
    // The 7..7 bar has no pixel of the bar colour anywhere in its rectangle.
    EXPECT_EQ(0, canvas.Count(RECT{10, 50, 210, 70}, bar)) << "min equal to max draws no bar";
    EXPECT_GT(canvas.CountNot(RECT{90, 52, 130, 68}, RGB(255, 255, 255)), 10) << "no 0% text";
    // Saves the painted canvas as an artifact for looking at by eye.
    canvas.SavePng(hosttest::ArtifactPath("controls_progress.png"));
}

TEST_F(Controls, CheckBoxStartsUncheckedAndTogglesOnReleaseInside) {
    auto layout = Layout("<check id=\"1\" pos=\"10,10,200,30\" check=\"1\">Remember</check>");
    CVxWindow* check = layout->FindElementById(1);
    ASSERT_NE(nullptr, check);
    // The element is asked for checked in the layout, yet it starts unchecked.
    EXPECT_FALSE(check->GetState() & VxState::kChecked) << "the layout's check=1 is not applied";
    // (300, 200) lies outside the box at 10..200 x 10..30, so releasing there must not toggle.
    Send(check, WM_LBUTTONUP, 300, 200);
    EXPECT_FALSE(check->GetState() & VxState::kChecked) << "released outside";
    // Each release at (15, 15), inside the box, flips the checked flag: on here, off again two
    // lines down.
    Send(check, WM_LBUTTONUP, 15, 15);
    EXPECT_TRUE(check->GetState() & VxState::kChecked);
    Send(check, WM_LBUTTONUP, 15, 15);
    EXPECT_FALSE(check->GetState() & VxState::kChecked);
    // Content: the text plus the box and the gap.
    auto sized = Layout(
        "<check id=\"2\" pos=\"10,10\">Remember</check><text id=\"3\" "
        "pos=\"10,40\">Remember</text>");
    const RECT box = sized->FindElementById(2)->GetRect();
    const RECT text = sized->FindElementById(3)->GetRect();
    // With no size in pos, the check is as wide as the same text alone plus 17 pixels for the box
    // and gap, and at least 13 pixels tall.
    EXPECT_EQ((text.right - text.left) + 17, box.right - box.left);
    EXPECT_GE(box.bottom - box.top, 13);
}

TEST_F(Controls, ImageButtonGroupTogglesLikeTabs) {
    auto layout = Layout(
        "<imgbtn id=\"1\" pos=\"0,0,20,20\" skin=\"close_20\" group=\"tabs\"/>"
        "<imgbtn id=\"2\" pos=\"30,0,50,20\" skin=\"close_20\" group=\"tabs\"/>"
        "<imgbtn id=\"3\" pos=\"60,0,80,20\" skin=\"close_20\"/>");
    // The casts depend on ids 1 to 3 having been declared as imgbtn in the layout above.
    auto* a = static_cast<CVxImageBtnWnd*>(layout->FindElementById(1));
    auto* b = static_cast<CVxImageBtnWnd*>(layout->FindElementById(2));
    auto* alone = static_cast<CVxImageBtnWnd*>(layout->FindElementById(3));
    Send(a, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(a->GetState() & VxState::kChecked);
    // A checked group member shows frame 2.
    EXPECT_EQ(2, a->StateFrame());
    Send(b, WM_LBUTTONUP, 35, 5);
    EXPECT_TRUE(b->GetState() & VxState::kChecked);
    EXPECT_FALSE(a->GetState() & VxState::kChecked) << "the other member stays checked";
    Send(b, WM_LBUTTONUP, 35, 5);
    // Clicking the checked member unchecks it, so a group can end with no member checked.
    EXPECT_FALSE(b->GetState() & VxState::kChecked) << "clicking the checked one unchecks it";
    EXPECT_FALSE(a->GetState() & VxState::kChecked);
    // Outside a group: no toggling, frames by state.
    Send(alone, WM_LBUTTONUP, 65, 5);
    EXPECT_FALSE(alone->GetState() & VxState::kChecked);
    // The second argument clears flags, so the flags build up: hover gives frame 1, hover plus
    // pushed gives 2, and adding disabled gives 3 over both.
    alone->ChangeState(VxState::kHover, 0);
    EXPECT_EQ(1, alone->StateFrame());
    alone->ChangeState(VxState::kPushed, 0);
    EXPECT_EQ(2, alone->StateFrame());
    alone->ChangeState(VxState::kDisabled, 0);
    EXPECT_EQ(3, alone->StateFrame());
}

TEST_F(Controls, SyncStatusButtonPassesItsStateToItsChildren) {
    auto layout = Layout(
        "<syncstatusbtn id=\"1\" pos=\"0,0,60,30\"><imgbtn id=\"2\" pos=\"5,5,25,25\" "
        "skin=\"minimize_20\"/></syncstatusbtn>"
        "<dlgbtn id=\"3\" pos=\"100,0,160,30\"><text id=\"4\" pos=\"0,0,-0,-0\">x</text></dlgbtn>");
    CVxWindow* sync = layout->FindElementById(1);
    CVxWindow* child = layout->FindElementById(2);
    // The container passes each flag change on to its children.
    sync->ChangeState(VxState::kHover, 0);
    EXPECT_TRUE(child->GetState() & VxState::kHover);
    // Pushed is added and hover removed, so the child ends with pushed only.
    sync->ChangeState(VxState::kPushed, VxState::kHover);
    EXPECT_EQ(VxState::kPushed, child->GetState() & (VxState::kHover | VxState::kPushed));
    // Container buttons are hit as one piece.
    EXPECT_EQ(sync->GetHandle(), layout->HitTest(10, 10));
    EXPECT_EQ(layout->FindElementById(3)->GetHandle(), layout->HitTest(110, 10));
}

// An img whose pos gives only a point takes its size from the skin: 20 wide, one frame of the
// strip.
TEST_F(Controls, ImageTakesTheSkinSizeUnlessItsPosSpellsItOut) {
    auto layout = Layout(
        "<img id=\"1\" pos=\"10,10\" skin=\"close_20\"/>"
        "<img id=\"2\" pos=\"10,40,110,43\" skin=\"progress_track\"/>");
    const RECT corner = layout->FindElementById(1)->GetRect();
    EXPECT_EQ(20, corner.right - corner.left) << "one frame of the strip";
    EXPECT_GT(corner.bottom - corner.top, 0);
    // A pos with four numbers sets the size outright, 100 x 3, whatever the skin's size is.
    const RECT track = layout->FindElementById(2)->GetRect();
    EXPECT_EQ(100, track.right - track.left);
    EXPECT_EQ(3, track.bottom - track.top);
}

TEST_F(Controls, ListStacksRowsAndScrollsByTheWheel) {
    auto layout = Layout(
        "<listwnd id=\"1\" pos=\"0,0,200,100\" wheelmove=\"20\">"
        "<listitem id=\"2\" height=\"30\"/><listitem id=\"3\" height=\"90\"/>"
        "<listitem id=\"4\" height=\"40\" width=\"120\"/></listwnd>");
    auto* list = static_cast<CVxListWnd*>(layout->FindElementById(1));
    // The row heights add up to the content height: 30 + 90 + 40 = 160.
    EXPECT_EQ(160, list->ContentHeight());
    // Rows stack from the top, so row 3 starts where row 2 ends, at 30.
    EXPECT_EQ(30, layout->FindElementById(3)->GetRect().top);
    // A row's own width of 120 sets its right edge at 120 instead of the list's 200.
    EXPECT_EQ(120, layout->FindElementById(4)->GetRect().right);
    // 160 pixels of content in a 100-pixel list overflows, so the scroll bar shows.
    EXPECT_TRUE(list->ShowsScrollBar());
    LRESULT result = 0;
    // One notch towards the user (-WHEEL_DELTA) scrolls down by wheelmove, 20. Row 3 then moves up
    // from 30 to 10.
    list->ProcessMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0, &result);
    EXPECT_EQ(20, list->GetScroll());
    EXPECT_EQ(10, layout->FindElementById(3)->GetRect().top);
    list->ScrollTo(1000);
    // The scroll is held to content minus view: 160 - 100 = 60.
    EXPECT_EQ(60, list->GetScroll()) << "held at the content's overflow";
    list->ScrollTo(-5);
    // A negative target is clamped to 0.
    EXPECT_EQ(0, list->GetScroll());
}

}  // namespace

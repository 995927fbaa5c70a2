// The host's element operations by id on a created (not modal) window, judged
// by the elements' state and by the back buffer printed into a canvas.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "HostTestSupport.h"
#include "skin/element/CVxWindow.h"
#include "skin/core/VxState.h"

namespace {

using hosttest::RecordingDialog;

// The colour CountNot compares against; a drawn button shows as pixels other than this.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class HostOperations : public ::testing::Test {
protected:
    // The tables are loaded once for the suite. Each test still gets its own fixture, and so a
    // freshly created window with the demo layout.
    static void SetUpTestSuite() { hosttest::LoadTables(); }
    void SetUp() override { ASSERT_NE(nullptr, m_dialog.Create(nullptr)); }

    // What the window shows, through WM_PRINT of the back buffer.
    std::unique_ptr<skintree::Canvas> Print() {
        RECT rc;
        ::GetClientRect(m_dialog.GetHwnd(), &rc);
        // The canvas matches the client size, so element rectangles in client coordinates index it
        // directly.
        auto canvas = std::make_unique<skintree::Canvas>(rc.right, rc.bottom);
        ::SendMessageW(m_dialog.GetHwnd(), WM_PRINT, reinterpret_cast<WPARAM>(canvas->Dc()),
                       PRF_CLIENT);
        return canvas;
    }

    RecordingDialog m_dialog{hosttest::kDemoLayout};
};

TEST_F(HostOperations, ShowHideAndVisibility) {
    const RECT button = m_dialog.FindElementById(10)->GetRect();
    // More than 100 differing pixels shows the button is drawn; after hiding, none may differ
    // inside its rectangle.
    EXPECT_GT(Print()->CountNot(button, kWhite), 100);
    EXPECT_TRUE(m_dialog.IsElementVisible(10));
    EXPECT_TRUE(m_dialog.ShowElement(10, false));
    EXPECT_FALSE(m_dialog.IsElementVisible(10));
    EXPECT_EQ(0, Print()->CountNot(button, kWhite)) << "a hidden button is still drawn";
    EXPECT_TRUE(m_dialog.ShowElement(10, true));
    EXPECT_TRUE(m_dialog.IsElementVisible(10));
    // An unknown id makes every operation report false, or give an empty text.
    EXPECT_FALSE(m_dialog.ShowElement(999, true));
    EXPECT_FALSE(m_dialog.IsElementVisible(999));
}

TEST_F(HostOperations, TextAttributesCheckAndEnable) {
    EXPECT_TRUE(m_dialog.SetElementText(14, L"Changed"));
    EXPECT_EQ(L"Changed", m_dialog.GetElementText(14));
    EXPECT_EQ(L"", m_dialog.GetElementText(999));
    EXPECT_FALSE(m_dialog.SetElementText(999, L"x"));

    // Moving an element through its pos.
    EXPECT_TRUE(m_dialog.SetElementAttribute(10, "pos", "200,100,260,130"));
    const RECT moved = m_dialog.FindElementById(10)->GetRect();
    EXPECT_EQ(200, moved.left);
    // Positions in pos are relative to the body, so the element's top is its own 100 plus the
    // header height.
    EXPECT_EQ(40 + 100, moved.top) << "body starts below the 40-pixel header";
    EXPECT_GT(Print()->CountNot(moved, kWhite), 100);
    EXPECT_FALSE(m_dialog.SetElementAttribute(999, "pos", "0,0,1,1"));

    EXPECT_FALSE(m_dialog.GetElementCheck(12));
    // The check state is set to true when no second argument is given.
    EXPECT_TRUE(m_dialog.SetElementCheck(12));
    EXPECT_TRUE(m_dialog.GetElementCheck(12));
    EXPECT_TRUE(m_dialog.SetElementCheck(12, false));
    EXPECT_FALSE(m_dialog.GetElementCheck(12));
    EXPECT_FALSE(m_dialog.GetElementCheck(999));

    CVxWindow* button = m_dialog.FindElementById(10);
    button->ChangeState(VxState::kHover, 0);
    EXPECT_TRUE(m_dialog.EnableElement(10, false));
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_FALSE(button->GetState() & VxState::kHover) << "disabling clears the hover";
    EXPECT_TRUE(m_dialog.EnableElement(10, true));
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_FALSE(m_dialog.EnableElement(999, true));
}

// A real child window of the owner behind a place-holder inside a hidden container.
class RealWindowDialog : public RecordingDialog {
public:
    // The window is created after the host, with control id 50, so a place-holder element with id
    // 50 can find it among the host's children.
    RealWindowDialog() : RecordingDialog(hosttest::kDemoLayout) {}
    HWND m_hReal = nullptr;

protected:
    void OnAfterCreate() override {
        m_hReal = ::CreateWindowExW(0, L"STATIC", L"real", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                    GetHwnd(), reinterpret_cast<HMENU>(50), nullptr, nullptr);
    }
};

// The container is created hidden (show="0"). The real window must stay hidden even though it was
// created WS_VISIBLE, and showing only the place-holder is not enough. The window follows its
// container's visibility both ways: the left edge sits 20 pixels from the client origin, and the
// width is 120 - 20 = 100.
TEST(HostRealWindow, HiddenContainerKeepsTheRealWindowHidden) {
    hosttest::LoadTables();
    RealWindowDialog dialog;
    ASSERT_TRUE(
        dialog.LoadLayoutDocument("<layer width=\"300\" height=\"200\"><body>"
                                  "<dlg id=\"51\" pos=\"0,0,-0,-0\" show=\"0\"><realwnd id=\"50\" "
                                  "pos=\"20,30,120,60\"/></dlg>"
                                  "</body></layer>"));
    ASSERT_NE(nullptr, dialog.Create(nullptr));
    ASSERT_NE(nullptr, dialog.m_hReal);
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hReal) &&
                 (::GetWindowLongW(dialog.m_hReal, GWL_STYLE) & WS_VISIBLE));
    RECT rc;
    ::GetWindowRect(dialog.m_hReal, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(dialog.GetHwnd(), &origin);
    EXPECT_EQ(20, rc.left - origin.x) << "the real window follows the element";
    EXPECT_EQ(100, rc.right - rc.left);
    dialog.ShowElement(50, true);
    EXPECT_FALSE(::GetWindowLongW(dialog.m_hReal, GWL_STYLE) & WS_VISIBLE);
    dialog.ShowElement(51, true);
    EXPECT_TRUE(::GetWindowLongW(dialog.m_hReal, GWL_STYLE) & WS_VISIBLE);
    dialog.ShowElement(51, false);
    EXPECT_FALSE(::GetWindowLongW(dialog.m_hReal, GWL_STYLE) & WS_VISIBLE);
}

// Where a window is on the screen, relative to the host's client origin, as
// "left,top,right,bottom".
std::string PlaceInClient(HWND host, HWND window) {
    // Screen coordinates are shifted by the host's client origin, which gives the same numbers for
    // an owned top-level window and for a child.
    RECT rc{};
    ::GetWindowRect(window, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(host, &origin);
    ::OffsetRect(&rc, -origin.x, -origin.y);
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
}

// Only the window's own WS_VISIBLE bit is read. IsWindowVisible would also depend on the
// visibility of the window's parents.
bool Shown(HWND window) {
    return (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// "realwndex" with an owned top-level window (what a layered host needs) and
// with a child window found by its id.
TEST(HostRealWindow, RealWndExFollowsTheHostWindowAndItsElement) {
    hosttest::LoadTables();
    RealWindowDialog dialog;
    ASSERT_TRUE(
        dialog.LoadLayoutDocument("<layer width=\"300\" height=\"200\"><body>"
                                  "<dlg id=\"61\" pos=\"0,0,-0,-0\">"
                                  "<realwndex id=\"60\" pos=\"20,30,120,60\"/>"
                                  "<realwndex id=\"50\" pos=\"150,30,250,60\"/>"
                                  "<text id=\"62\" pos=\"0,0,10,10\">x</text></dlg>"
                                  "</body></layer>"));
    HWND host = dialog.Create(nullptr);
    ASSERT_NE(nullptr, host);
    // The popup is owned by the host but not shown. Element 60 must show it, place it and hide it.
    HWND popup = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"palette",
                                   WS_POPUP, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, popup);
    // Only place-holder elements accept a window.
    EXPECT_FALSE(dialog.AttachRealWindow(62, popup)) << "a text is no place-holder";
    EXPECT_FALSE(dialog.AttachRealWindow(999, popup));
    ASSERT_TRUE(dialog.AttachRealWindow(60, popup));
    EXPECT_EQ(popup, dialog.FindElementById(60)->RealWindow());
    // Element 50 was given no window; it found the child by its id.
    EXPECT_EQ(dialog.m_hReal, dialog.FindElementById(50)->RealWindow());
    EXPECT_FALSE(Shown(popup)) << "the host is not shown yet";

    ::SetWindowPos(host, nullptr, 100, 80, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_TRUE(Shown(popup)) << "shown with its host";
    EXPECT_EQ("20,30,120,60", PlaceInClient(host, popup));
    EXPECT_EQ("150,30,250,60", PlaceInClient(host, dialog.m_hReal));

    // The host moves: the owned window goes along, the child goes by itself.
    ::SetWindowPos(host, nullptr, 237, 143, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ("20,30,120,60", PlaceInClient(host, popup));
    EXPECT_EQ("150,30,250,60", PlaceInClient(host, dialog.m_hReal));
    // The element moves.
    ASSERT_TRUE(dialog.SetElementAttribute(60, "pos", "40,50,90,70"));
    EXPECT_EQ("40,50,90,70", PlaceInClient(host, popup));

    // Its container hidden, then the host hidden and shown with it hidden.
    ASSERT_TRUE(dialog.ShowElement(61, false));
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(Shown(dialog.m_hReal));
    ::ShowWindow(host, SW_HIDE);
    ::ShowWindow(host, SW_SHOWNA);
    EXPECT_FALSE(Shown(popup)) << "the element is still hidden";
    ASSERT_TRUE(dialog.ShowElement(61, true));
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(dialog.m_hReal));

    ::ShowWindow(host, SW_HIDE);
    EXPECT_FALSE(Shown(popup)) << "hidden with its host";
    ::ShowWindow(host, SW_SHOWNA);
    EXPECT_TRUE(Shown(popup));

    // Detached, the owned window no longer follows.
    ASSERT_TRUE(dialog.AttachRealWindow(60, nullptr));
    EXPECT_EQ(nullptr, dialog.FindElementById(60)->RealWindow());
    ::SetWindowPos(host, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_NE("40,50,90,70", PlaceInClient(host, popup));
    ::DestroyWindow(popup);
}

TEST(HostLayeredBuffer, GdiTextIsTransparentGdiplusTextIsNot) {
    hosttest::LoadTables();
    RecordingDialog dialog(hosttest::kLayeredLayout);
    // The first text is drawn by GDI. The second has the class the test name treats as GDI+
    // drawing. The pixel loops below cover exactly the two pos rectangles.
    ASSERT_TRUE(dialog.LoadLayoutDocument(
        "<layer width=\"300\" height=\"100\" layered=\"1\"><body>"
        "<text id=\"1\" pos=\"10,10,290,40\" font=\"0800\" crtext=\"000000\">GDI text</text>"
        "<text id=\"2\" pos=\"10,50,290,90\" class=\"host_layer_text\" font=\"0800\">GDI+ "
        "text</text>"
        "</body></layer>"));
    ASSERT_NE(nullptr, dialog.Create(nullptr));
    skintree::Canvas canvas(300, 100);
    ::SendMessageW(dialog.GetHwnd(), WM_PRINT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    int gdiOpaque = 0;
    int gdiplusOpaque = 0;
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 290; ++x) gdiOpaque += canvas.AlphaAt(x, y) != 0;
    }
    for (int y = 50; y < 90; ++y) {
        for (int x = 10; x < 290; ++x) gdiplusOpaque += canvas.AlphaAt(x, y) != 0;
    }
    // Any non-zero alpha counts as opaque, so the GDI rectangle must stay fully at alpha 0.
    EXPECT_EQ(0, gdiOpaque) << "GDI leaves alpha 0 in the layered back buffer";
    EXPECT_GT(gdiplusOpaque, 50);
}

}  // namespace

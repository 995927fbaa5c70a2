// The dialog host as a user meets it: the demo layouts run modally on the X
// display while a driver thread moves and clicks the real pointer and presses
// keys with xdotool, compares screen pixels, and keeps screenshots in
// <build>/artifacts/skin_host.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "HostTestSupport.h"
#include "common/TestEnv.h"
#include "skin/element/CVxWindow.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"

namespace {

using hosttest::Capture;
using hosttest::Centre;
using hosttest::Click;
using hosttest::Differences;
using hosttest::MoveTo;
using hosttest::RecordingDialog;
using hosttest::ScreenRect;
using hosttest::Screenshot;
using hosttest::Settle;
using hosttest::Xdo;
using testenv::WaitUntil;

// Polls a screen capture until it differs from `before` in more than
// `pixels` pixels (a repaint that has reached the screen); false after `ms`.
bool WaitChanged(const RECT& rc, const skintree::Canvas& before, int pixels, DWORD ms = 3000) {
    return WaitUntil([&] { return Differences(before, *Capture(rc)) > pixels; }, ms);
}

// Two clicks on one place count as one double click within this time.
void WaitPastDoubleClick() {
    ::Sleep(::GetDoubleClickTime() + 50);
}

class HostWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::LoadTables(); }

    // Runs the dialog modally on this thread and `drive` on another; the
    // driver ends the dialog. Returns the modal result.
    template <typename Drive>
    INT_PTR RunModal(RecordingDialog& dialog, Drive drive) {
        std::thread driver([&] {
            HWND hwnd = hosttest::WaitShown(dialog);
            if (hwnd) {
                drive(hwnd);
            } else {
                ADD_FAILURE() << "the dialog was not shown";
            }
        });
        const INT_PTR result = dialog.DoModal();
        driver.join();
        return result;
    }
};

TEST_F(HostWindow, ButtonLinkCheckAndEscape) {
    RecordingDialog dialog(hosttest::kDemoLayout);
    const INT_PTR result = RunModal(dialog, [&](HWND hwnd) {
        ASSERT_TRUE(MoveTo(2, 2));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Screenshot("demo_shown"));

        // The button: normal, hovered and pushed looks differ on the screen.
        const RECT button = ScreenRect(hwnd, dialog.ElementRect(10));
        const auto normal = Capture(button);
        const POINT at = Centre(button);
        ASSERT_TRUE(MoveTo(at.x, at.y));
        EXPECT_TRUE(WaitChanged(button, *normal, 50)) << "hover did not change the button";
        ASSERT_TRUE(Settle(hwnd));
        const auto hovered = Capture(button);
        Screenshot("demo_button_hover");
        ASSERT_TRUE(Xdo(L"mousedown 1"));
        EXPECT_TRUE(WaitChanged(button, *hovered, 50)) << "press did not change the button";
        ASSERT_TRUE(Settle(hwnd));
        Screenshot("demo_button_pushed");
        ASSERT_TRUE(Xdo(L"mouseup 1"));
        EXPECT_TRUE(WaitUntil([&] { return dialog.Commands(10) >= 1; }, 3000));
        ASSERT_TRUE(Settle(hwnd));
        EXPECT_EQ(1, dialog.Commands(10));
        EXPECT_EQ(1, dialog.Count(VxNotifyCode::kLButtonDown, 10));

        // Released away from the pressed button: a leave, no command.
        ASSERT_TRUE(Xdo(L"mousedown 1"));
        ASSERT_TRUE(Settle(hwnd));
        const RECT text = ScreenRect(hwnd, dialog.ElementRect(14));
        ASSERT_TRUE(MoveTo(text.right - 5, text.bottom - 3));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Xdo(L"mouseup 1"));
        ASSERT_TRUE(Settle(hwnd));
        EXPECT_EQ(1, dialog.Commands(10));
        EXPECT_GE(dialog.Count(VxNotifyCode::kMouseLeave, 10), 1);

        // The link opens its href and sends no command.
        const POINT link = Centre(ScreenRect(hwnd, dialog.ElementRect(11)));
        ASSERT_TRUE(Click(link.x, link.y));
        EXPECT_TRUE(WaitUntil([&] { return !dialog.Links().empty(); }, 3000));
        ASSERT_TRUE(Settle(hwnd));
        const auto links = dialog.Links();
        ASSERT_EQ(1u, links.size());
        EXPECT_EQ(L"https://torva.invalid/agreement", links[0]);
        EXPECT_EQ(0, dialog.Commands(11));

        // The check box toggles on each click and says so with a command.
        const RECT check = ScreenRect(hwnd, dialog.ElementRect(12));
        const RECT box{check.left, check.top, check.left + 14, check.bottom};
        const auto unchecked = Capture(box);
        ASSERT_TRUE(Click(check.left + 6, (check.top + check.bottom) / 2));
        EXPECT_TRUE(WaitUntil([&] { return dialog.Commands(12) >= 1; }, 3000));
        EXPECT_TRUE(WaitChanged(box, *unchecked, 3)) << "the check mark was not drawn";
        ASSERT_TRUE(Settle(hwnd));
        EXPECT_EQ(1, dialog.Commands(12));
        EXPECT_TRUE(dialog.GetElementCheck(12));
        Screenshot("demo_checked");
        WaitPastDoubleClick();
        ASSERT_TRUE(Click(check.left + 6, (check.top + check.bottom) / 2));
        EXPECT_TRUE(WaitUntil([&] { return dialog.Commands(12) >= 2; }, 3000));
        ASSERT_TRUE(Settle(hwnd));
        EXPECT_EQ(2, dialog.Commands(12));
        EXPECT_FALSE(dialog.GetElementCheck(12));

        // Resting on the text shows its tip.
        const POINT tipAt = Centre(ScreenRect(hwnd, dialog.ElementRect(14)));
        ASSERT_TRUE(MoveTo(tipAt.x, tipAt.y));
        HWND tip = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                tip = ::FindWindowW(L"tooltips_class32", nullptr);
                return tip != nullptr && ::IsWindowVisible(tip);
            },
            5000))
            << "no tooltip over the text";
        ASSERT_NE(nullptr, tip);
        Screenshot("demo_tooltip");

        ASSERT_TRUE(Xdo(L"key Escape"));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, dialog.Commands(IDCANCEL));
    EXPECT_EQ(nullptr, dialog.GetHwnd()) << "the window outlived the modal loop";
    EXPECT_EQ(1, dialog.FirstFrames()) << "hovers and presses repainted; the first frame is once";
}

TEST_F(HostWindow, EnterEndsWithOk) {
    RecordingDialog dialog(hosttest::kDemoLayout);
    const INT_PTR result = RunModal(dialog, [&](HWND hwnd) {
        const POINT inside = Centre(ScreenRect(hwnd, dialog.ElementRect(14)));
        ASSERT_TRUE(MoveTo(inside.x, inside.y));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Xdo(L"key Return"));
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, dialog.Commands(IDOK));
}

// A window that chose to work unseen runs its loop hidden and still ends.
TEST_F(HostWindow, ModalLoopWithoutShowingTheWindow) {
    RecordingDialog dialog(hosttest::kDemoLayout);
    dialog.SetShowOnModal(false);
    std::atomic<bool> bEverVisible{false};
    std::thread driver([&] {
        HWND hwnd = nullptr;
        WaitUntil([&] { return (hwnd = dialog.ShownWindow()) != nullptr; }, 5000);
        // Watched for longer than the host waits for a shown window that
        // never painted: a window that shows up late is caught too.
        if (hwnd) {
            WaitUntil(
                [&] {
                    if (::IsWindowVisible(hwnd))
                        bEverVisible = true;
                    return bEverVisible.load();
                },
                800, 25);
        }
        if (hwnd)
            ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR result = dialog.DoModal();
    driver.join();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(bEverVisible);
    EXPECT_EQ(0, dialog.FirstFrames()) << "a window never shown has no first frame";
}

TEST_F(HostWindow, HeaderDragsExceptOnItsButtons) {
    RecordingDialog dialog(hosttest::kDemoLayout);
    const INT_PTR result = RunModal(dialog, [&](HWND hwnd) {
        RECT before;
        ::GetWindowRect(hwnd, &before);
        // A press on the header's text drags the window.
        const RECT title = ScreenRect(hwnd, dialog.ElementRect(20));
        ASSERT_TRUE(MoveTo(title.left + 40, title.top + 20));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Xdo(L"mousedown 1"));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(MoveTo(title.left + 80, title.top + 50));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(MoveTo(title.left + 100, title.top + 60));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Xdo(L"mouseup 1"));
        RECT after;
        WaitUntil(
            [&] {
                ::GetWindowRect(hwnd, &after);
                return after.left - before.left == 60 && after.top - before.top == 40;
            },
            3000);
        ASSERT_TRUE(Settle(hwnd));
        ::GetWindowRect(hwnd, &after);
        EXPECT_EQ(60, after.left - before.left) << "the header did not drag the window";
        EXPECT_EQ(40, after.top - before.top);
        EXPECT_EQ(0, dialog.Count(VxNotifyCode::kLButtonDown, 20));
        Screenshot("demo_dragged");

        // The container button in the header is clicked, not dragged.
        ::GetWindowRect(hwnd, &before);
        const POINT tab = Centre(ScreenRect(hwnd, dialog.ElementRect(21)));
        ASSERT_TRUE(Click(tab.x, tab.y));
        EXPECT_TRUE(WaitUntil([&] { return dialog.Commands(21) >= 1; }, 3000));
        ASSERT_TRUE(Settle(hwnd));
        ::GetWindowRect(hwnd, &after);
        EXPECT_TRUE(::EqualRect(&before, &after));
        EXPECT_EQ(1, dialog.Commands(21));

        // A syncstatusbtn that accepts header presses: its child shows its
        // hover, and a click is a command.
        const POINT sync = Centre(ScreenRect(hwnd, dialog.ElementRect(22)));
        ASSERT_TRUE(MoveTo(sync.x, sync.y));
        ASSERT_TRUE(Settle(hwnd));
        const CVxWindow* child = dialog.FindElementById(23);
        ASSERT_NE(nullptr, child);
        EXPECT_TRUE(child->GetState() & VxState::kHover);
        ASSERT_TRUE(Xdo(L"click 1"));
        EXPECT_TRUE(WaitUntil([&] { return dialog.Commands(22) >= 1; }, 3000));
        ASSERT_TRUE(Settle(hwnd));
        EXPECT_EQ(1, dialog.Commands(22));

        // The close image button is element 2.
        const POINT close = Centre(ScreenRect(hwnd, dialog.ElementRect(2)));
        WaitPastDoubleClick();
        ASSERT_TRUE(Click(close.x, close.y));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, dialog.Commands(IDCANCEL));
}

// A white window behind the layered one, so that its shadow shows.
class Backdrop {
public:
    Backdrop() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"HostTestBackdrop";
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"backdrop", WS_POPUP | WS_VISIBLE, 0, 0,
                                   ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                                   nullptr, nullptr, wc.hInstance, nullptr);
        ::UpdateWindow(m_hwnd);
    }
    ~Backdrop() { ::DestroyWindow(m_hwnd); }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

private:
    HWND m_hwnd;
};

TEST_F(HostWindow, LayeredWindowPaintsGdiplusTextAndShadow) {
    Backdrop backdrop;
    RecordingDialog dialog(hosttest::kLayeredLayout);
    const INT_PTR result = RunModal(dialog, [&](HWND hwnd) {
        ASSERT_TRUE(MoveTo(2, 2));
        ASSERT_TRUE(Settle(hwnd));
        ASSERT_TRUE(Screenshot("layered_shown"));
        RECT window;
        ::GetWindowRect(hwnd, &window);
        // GDI+ text: the title and a tile hold text pixels over their fills.
        const auto title = Capture(ScreenRect(hwnd, dialog.ElementRect(20)));
        EXPECT_GT(
            title->CountNot(RECT{0, 0, title->Width(), title->Height()}, RGB(0x2B, 0x5C, 0xD6)), 40)
            << "no title text on the layered header";
        const auto tile = Capture(ScreenRect(hwnd, dialog.ElementRect(101)));
        EXPECT_GT(tile->Count(RECT{0, 0, tile->Width(), tile->Height()}, RGB(0xE8, 0xEE, 0xF9)),
                  tile->Width() * tile->Height() / 2)
            << "the tile's GDI+ fill is missing";
        EXPECT_GT(tile->CountNot(RECT{0, 0, tile->Width(), tile->Height()}, RGB(0xE8, 0xEE, 0xF9)),
                  20)
            << "no tile text";
        HWND shadow = ::FindWindowW(L"VxShadowWndClass", nullptr);
        ASSERT_NE(nullptr, shadow);
        EXPECT_TRUE(::IsWindowVisible(shadow));
        RECT rs{};
        ::GetWindowRect(shadow, &rs);
        EXPECT_EQ(window.left - 4, rs.left) << "the shadow is the window grown by 4 pixels";
        EXPECT_EQ(window.bottom + 4, rs.bottom);
        // The drop shadow: darker than the white backdrop right beside the
        // window, white further out.
        const int y = (window.top + window.bottom) / 2;
        const auto ring = Capture(RECT{window.right, y, window.right + 12, y + 1});
        EXPECT_NE(RGB(255, 255, 255), ring->At(1, 0)) << "no shadow beside the window";
        EXPECT_EQ(RGB(255, 255, 255), ring->At(10, 0)) << "shadow wider than its size";
        ASSERT_TRUE(Xdo(L"key Escape"));
    });
    EXPECT_EQ(IDCANCEL, result);
    // The shadow joined at the first frame, which came once however often
    // the window painted.
    EXPECT_EQ(1, dialog.FirstFrames());
    EXPECT_TRUE(dialog.ShadowShownAtFirstFrame());
}

}  // namespace

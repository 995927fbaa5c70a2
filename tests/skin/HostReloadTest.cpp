// The host against its own callbacks and lost input: an owner that reloads
// the layout from a notification, capture taken away mid-press, and siblings
// moved by a change inside a linear layout (judged by the screen's pixels).

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxElementFactory.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"

namespace {

// Written into an element's id as it is destroyed: a notification carrying it
// read a destroyed element.
constexpr UINT kPoisonId = 48879;

// An element larger than the kinds of the second layout, so that the memory
// it leaves is not simply taken by its successor.
class CVxPoisonBtn : public CVxWindow {
public:
    ~CVxPoisonBtn() override { SetAttribute("id", std::to_string(kPoisonId), false); }
    const char* GetElementName() const override { return "poisonbtn"; }

private:
    std::array<char, 4096> m_pad{};
};

std::unique_ptr<CVxWindow> MakePoison() {
    return std::make_unique<CVxPoisonBtn>();
}

// Two buttons (21, 22) reporting their own moves and leaves, and a container
// (30) that takes every hit itself and passes moves to two overlapping children.
const char kFirstLayout[] =
    "<layer width=\"300\" height=\"200\"><body>"
    "<poisonbtn id=\"21\" pos=\"10,10,90,50\" notify=\"3\"/>"
    "<poisonbtn id=\"22\" pos=\"110,10,190,50\" notify=\"3\"/>"
    "<dlg id=\"30\" pos=\"10,100,190,150\" onlydrawchild=\"1\">"
    "<poisonbtn id=\"31\" pos=\"0,0,90,50\" notify=\"3\"/>"
    "<poisonbtn id=\"32\" pos=\"0,0,90,50\" notify=\"3\"/></dlg>"
    "</body></layer>";
// What the owner loads instead: the same places, other kinds and ids.
const char kSecondLayout[] =
    "<layer width=\"300\" height=\"200\"><body>"
    "<text id=\"121\" pos=\"10,10,90,50\" notify=\"3\"/>"
    "<text id=\"122\" pos=\"110,10,190,50\" notify=\"3\"/>"
    "<dlg id=\"130\" pos=\"10,100,190,150\" onlydrawchild=\"1\">"
    "<text id=\"131\" pos=\"0,0,90,50\" notify=\"3\"/></dlg>"
    "</body></layer>";

struct Heard {
    UINT code;
    UINT id;
    UINT detail;
};

// Reloads its layout from the first notification of one code (and detail).
class ReloadingDialog : public hosttest::RecordingDialog {
public:
    ReloadingDialog(UINT code, UINT detail)
        : RecordingDialog(hosttest::kDemoLayout), m_nCode(code), m_nDetail(detail) {}

    std::vector<Heard> m_heard;
    bool m_bReloaded = false;

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message == WM_NOTIFY) {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            const UINT code = notify->hdr.code;
            if (notify->hdr.hwndFrom == GetHwnd() && code >= 1 && code <= 13) {
                const UINT detail = code == VxNotifyCode::kElementMouse ? notify->detail : 0;
                m_heard.push_back(Heard{code, notify->elementId, detail});
                if (!m_bReloaded && code == m_nCode && detail == m_nDetail) {
                    m_bReloaded = true;
                    EXPECT_TRUE(LoadLayoutDocument(kSecondLayout));
                }
            }
        }
        return RecordingDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result);
    }

private:
    UINT m_nCode;
    UINT m_nDetail;
};

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

struct ReloadCase {
    const char* label;
    UINT code;
    UINT detail;
};

class HostReload : public ::testing::TestWithParam<ReloadCase> {
protected:
    static void SetUpTestSuite() {
        hosttest::LoadTables();
        VxElementFactory::Builtins().Register("poisonbtn", &MakePoison);
    }
};

TEST_P(HostReload, HandlerReloadingTheLayoutFreesNothingInUse) {
    const ReloadCase& c = GetParam();
    ReloadingDialog dialog(c.code, c.detail);
    ASSERT_TRUE(dialog.LoadLayoutDocument(kFirstLayout));
    ASSERT_NE(nullptr, dialog.Create(nullptr));
    HWND hwnd = dialog.GetHwnd();
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } script[] = {
        {WM_MOUSEMOVE, 0, At(50, 30)},   // over 21
        {WM_MOUSEMOVE, 0, At(150, 30)},  // over 22: 21 is left
        {WM_LBUTTONDOWN, MK_LBUTTON, At(150, 30)},
        {WM_LBUTTONUP, 0, At(150, 30)},  // a click on 22
        {WM_MOUSEMOVE, 0, At(50, 120)},  // over the container and its children
        {WM_MOUSEMOVE, 0, At(50, 30)},
        {WM_MOUSELEAVE, 0, 0},  // 21 is left with the window
        {WM_MOUSEMOVE, 0, At(150, 30)},
        {WM_LBUTTONDOWN, MK_LBUTTON, At(150, 30)},
        {WM_MOUSEMOVE, MK_LBUTTON, At(280, 180)},
        {WM_LBUTTONUP, 0, At(280, 180)},  // released outside 22
        {WM_RBUTTONDOWN, MK_RBUTTON, At(50, 30)},
        {WM_RBUTTONUP, 0, At(50, 30)},
        {WM_MOUSEMOVE, 0, At(50, 30)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(50, 30)},
        {WM_MOUSELEAVE, 0, 0},
    };
    for (const auto& step : script) ::SendMessageW(hwnd, step.message, step.wParam, step.lParam);
    ::ReleaseCapture();

    EXPECT_TRUE(dialog.m_bReloaded) << c.label << ": the script never sent the code";
    for (size_t i = 0; i < dialog.m_heard.size(); ++i) {
        const Heard& heard = dialog.m_heard[i];
        EXPECT_NE(kPoisonId, heard.id)
            << c.label << ": code " << heard.code << " (#" << i << ") read a destroyed element";
        // The host's leave report names the element whose own report came just before.
        if (i > 0 && heard.code == VxNotifyCode::kMouseLeave && heard.id != 0) {
            const Heard& before = dialog.m_heard[i - 1];
            if (before.code == VxNotifyCode::kElementMouse &&
                before.detail == VxNotifyDetail::kMouseLeft) {
                EXPECT_EQ(before.id, heard.id) << c.label << " (#" << i << ")";
            }
        }
    }
    // Nothing stays pressed; nothing of the new layout was marked by an old pointer.
    for (UINT id : {121u, 122u, 130u, 131u}) {
        const CVxWindow* element = dialog.FindElementById(id);
        ASSERT_NE(nullptr, element) << c.label;
        EXPECT_FALSE(element->GetState() & VxState::kPushed) << c.label << " id " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, HostReload,
    ::testing::Values(
        ReloadCase{"element leave report", VxNotifyCode::kElementMouse, VxNotifyDetail::kMouseLeft},
        ReloadCase{"element move report", VxNotifyCode::kElementMouse, VxNotifyDetail::kMouseOver},
        ReloadCase{"host leave", VxNotifyCode::kMouseLeave, 0},
        ReloadCase{"host move", VxNotifyCode::kMouseMove, 0},
        ReloadCase{"press", VxNotifyCode::kLButtonDown, 0},
        ReloadCase{"click", VxNotifyCode::kCommand, 0},
        ReloadCase{"right press", VxNotifyCode::kRButtonDown, 0},
        ReloadCase{"right click", VxNotifyCode::kRButtonClick, 0}));

// ---- capture taken away mid-press ----

struct LostCase {
    const char* label;
    bool bCancelMode;  // WM_CANCELMODE, else another window takes the capture
};

class HostLostCapture : public ::testing::TestWithParam<LostCase> {
protected:
    static void SetUpTestSuite() { hosttest::LoadTables(); }
};

TEST_P(HostLostCapture, PressEndsAndTheNextPressCounts) {
    const LostCase& c = GetParam();
    hosttest::RecordingDialog dialog(hosttest::kDemoLayout);
    ASSERT_TRUE(dialog.LoadLayoutDocument(
        "<layer width=\"300\" height=\"100\"><body>"
        "<text id=\"61\" pos=\"10,10,90,50\" class=\"host_link\">one</text>"
        "<text id=\"62\" pos=\"110,10,190,50\" class=\"host_link\">two</text>"
        "</body></layer>"));
    ASSERT_NE(nullptr, dialog.Create(nullptr));
    HWND hwnd = dialog.GetHwnd();
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 30));
    ASSERT_EQ(1, dialog.Count(VxNotifyCode::kLButtonDown, 62));
    ASSERT_TRUE(dialog.FindElementById(62)->GetState() & VxState::kPushed);
    ASSERT_EQ(hwnd, ::GetCapture());

    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    if (c.bCancelMode) {
        ::SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    } else {
        ::SetCapture(other);  // as a message box or a task switch would
    }
    EXPECT_NE(hwnd, ::GetCapture()) << c.label;
    EXPECT_FALSE(dialog.FindElementById(62)->GetState() & VxState::kPushed)
        << c.label << ": the pushed look stays";
    ::ReleaseCapture();
    ::DestroyWindow(other);

    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(50, 30));
    EXPECT_EQ(1, dialog.Count(VxNotifyCode::kLButtonDown, 61)) << c.label << ": press ignored";
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, At(50, 30));
    EXPECT_EQ(1, dialog.Commands(61)) << c.label;
    EXPECT_EQ(0, dialog.Commands(62)) << c.label << ": the lost press never clicks";
}

INSTANTIATE_TEST_SUITE_P(Ways, HostLostCapture,
                         ::testing::Values(LostCase{"capture taken", false},
                                           LostCase{"cancel mode", true}));

// ---- siblings moved by a change inside a linear layout ----

struct MoveCase {
    const char* label;
    int change;  // 0 hide the first, 1 show a hidden one, 2 longer text of the first
};

class HostMovedSiblings : public ::testing::TestWithParam<MoveCase> {
protected:
    static void SetUpTestSuite() { hosttest::LoadTables(); }
};

constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_P(HostMovedSiblings, MovedSiblingsLeaveNoStalePixels) {
    const MoveCase& c = GetParam();
    hosttest::RecordingDialog dialog(hosttest::kDemoLayout);
    // A row: red (text, sized to it), then blue (60 wide); white behind.
    const std::string hidden = c.change == 1 ? " show=\"0\"" : "";
    ASSERT_TRUE(dialog.LoadLayoutDocument(
        "<layer width=\"300\" height=\"60\"><body class=\"host_body\">"
        "<linearlayout id=\"70\" pos=\"0,0,300,50\" layout_orientation=\"0\">"
        "<text id=\"71\" height=\"40\" crbg=\"FF0000\"" +
        hidden +
        ">MMMM</text>"
        "<text id=\"72\" width=\"60\" height=\"40\" crbg=\"0000FF\"/>"
        "</linearlayout></body></layer>"));
    HWND hwnd = dialog.Create(nullptr);
    ASSERT_NE(nullptr, hwnd);
    ::SetWindowPos(hwnd, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::UpdateWindow(hwnd);
    const RECT blueBefore = dialog.FindElementById(72)->GetRect();

    switch (c.change) {
        case 0:
            dialog.ShowElement(71, false);
            break;
        case 1:
            dialog.ShowElement(71, true);
            break;
        default:
            dialog.SetElementText(71, L"MMMMMMMMMMMMMMMM");
            break;
    }
    const RECT blueAfter = dialog.FindElementById(72)->GetRect();
    ASSERT_NE(blueBefore.left, blueAfter.left) << c.label << ": the change moves the sibling";

    // Where blue was and no longer is, the screen must show what is there now.
    RECT left = blueBefore;
    RECT right = blueBefore;
    if (blueAfter.left > blueBefore.left) {
        right.right = blueAfter.left;  // uncovered on its left: now the red text's place
    } else {
        left.left = blueAfter.right;  // uncovered on its right: now white
    }
    const RECT gone = blueAfter.left > blueBefore.left ? right : left;
    const RECT screen = hosttest::ScreenRect(hwnd, gone);
    const RECT screenAfter = hosttest::ScreenRect(hwnd, blueAfter);
    const int area = (blueAfter.right - blueAfter.left) * (blueAfter.bottom - blueAfter.top);
    int stale = 0;
    int drawn = 0;
    const DWORD deadline = ::GetTickCount() + 3000;
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::UpdateWindow(hwnd);
        auto shot = hosttest::Capture(screen);
        stale = shot->Count(RECT{0, 0, shot->Width(), shot->Height()}, kBlue);
        auto now = hosttest::Capture(screenAfter);
        drawn = now->Count(RECT{0, 0, now->Width(), now->Height()}, kBlue);
    } while ((stale != 0 || drawn != area) && ::GetTickCount() < deadline);
    EXPECT_EQ(0, stale) << c.label << ": blue left behind where the sibling was";
    EXPECT_EQ(area, drawn) << c.label << ": the sibling is not drawn at its new place";
    hosttest::Screenshot(std::string("moved_siblings_") + std::to_string(c.change));
}

INSTANTIATE_TEST_SUITE_P(Changes, HostMovedSiblings,
                         ::testing::Values(MoveCase{"hide", 0}, MoveCase{"show", 1},
                                           MoveCase{"text", 2}));

}  // namespace

// The test layout in a real window under the X server: painted through a back
// buffer by a minimal host of this test, captured from the screen (kept under
// the build folder), hovered with the real mouse, and the notifications
// elements send to their host window.

#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SkinTreeSupport.h"
#include "common/TestEnv.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"

namespace {

using skintree::Canvas;
using skintree::PumpUntil;
using skintree::PumpUntilIdle;

// kWidth and kHeight size the window, its back buffer and every capture; kLeft and kTop place the
// window on the screen, and they are added to client coordinates to get screen points for xdotool
// and screen reads.
constexpr int kWidth = 680;
constexpr int kHeight = 476;
constexpr int kLeft = 60;
constexpr int kTop = 40;

// One recorded WM_NOTIFY. A kRedrawRect notice fills only wParam, code and rc. Any other code
// fills elementId, elementName and detail and leaves rc empty.
struct Notice {
    WPARAM wParam;
    UINT code;
    UINT elementId;
    std::string elementName;
    UINT detail;
    RECT rc;
};

// Paints the layout through a back buffer and turns mouse moves into hover
// states, the way the dialog host does, and records WM_NOTIFY.
class TestHost {
public:
    // The host is passed as the creation parameter so that Proc can find it from WM_NCCREATE on.
    // The container window is set and the layout arranged before ShowWindow, so the first WM_PAINT
    // draws an arranged layout. RegisterClassW's result is not checked, so a later host in the
    // same process reuses the class that is already registered.
    explicit TestHost(VxLayout* layout) : m_pLayout(layout) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &TestHost::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"SkinTreeTestHost";
        ::RegisterClassW(&wc);
        // WS_POPUP has no frame or caption, so the client origin is the window origin (kLeft,
        // kTop), and client coordinates equal canvas coordinates in CaptureScreen.
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"skin tree", WS_POPUP, kLeft, kTop, kWidth,
                                   kHeight, nullptr, nullptr, wc.hInstance, this);
        // If creation fails, m_hwnd stays null and the layout is never attached; the fixture's
        // SetUp asserts on Hwnd().
        if (m_hwnd) {
            m_pLayout->SetContainerWindow(m_hwnd);
            m_pLayout->Arrange(RECT{0, 0, kWidth, kHeight});
            ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
            ::UpdateWindow(m_hwnd);
        }
    }
    ~TestHost() {
        if (m_hwnd)
            ::DestroyWindow(m_hwnd);
    }
    HWND Hwnd() const { return m_hwnd; }
    // The handle of the element found under the pointer by the last WM_MOUSEMOVE, or 0 before any
    // move.
    VxHandle Hovered() const { return m_nHovered; }
    // Public so that tests can read and clear the notices and wait on the paint count.
    std::vector<Notice> notices;
    int paints = 0;

private:
    // Messages that arrive before WM_NCCREATE find no host in GWLP_USERDATA and go straight to
    // DefWindowProcW.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* host = reinterpret_cast<TestHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (host != nullptr) {
            LRESULT result = 0;
            // Handle returns false for messages it does not take, so those get default processing.
            if (host->Handle(hwnd, message, wParam, lParam, &result))
                return result;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
        switch (message) {
            // Claims the background as erased. The back buffer covers the whole client area, so
            // nothing is painted apart from the blit.
            case WM_ERASEBKGND:
                *pResult = 1;
                return true;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC hdc = ::BeginPaint(hwnd, &ps);
                // The whole layout is drawn into a fresh buffer on each paint. BeginPaint clips
                // the final blit to the invalid region, so Redraw's partial invalidation only
                // refreshes that rectangle on screen.
                Canvas buffer(kWidth, kHeight);
                buffer.Clear(RGB(0, 0, 0));
                ::SelectObject(buffer.Dc(), VxFontPool::Instance().GetFont(0, false));
                m_pLayout->Draw(buffer.Dc(), nullptr);
                ::BitBlt(hdc, 0, 0, kWidth, kHeight, buffer.Dc(), 0, 0, SRCCOPY);
                ::EndPaint(hwnd, &ps);
                // Counted after EndPaint; SetUp waits until this is above zero.
                ++paints;
                return true;
            }
            case WM_MOUSEMOVE:
                OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, lParam);
                return true;
            // lParam is read as an NMHDR first, and its code decides which larger structure it
            // really is: VxNotifyRedraw carries a rectangle, VxNotify carries the element fields.
            case WM_NOTIFY: {
                const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
                Notice notice = {wParam, hdr->code, 0, "", 0, RECT{}};
                if (hdr->code == VxNotifyCode::kRedrawRect) {
                    notice.rc = reinterpret_cast<const VxNotifyRedraw*>(lParam)->rc;
                } else {
                    const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
                    notice.elementId = notify->elementId;
                    // A null name is stored as "(null)", so no std::string is built from a null
                    // pointer.
                    notice.elementName = notify->elementName ? notify->elementName : "(null)";
                    notice.detail = notify->detail;
                }
                notices.push_back(notice);
                return true;
            }
            default:
                return false;
        }
    }

    // Only elements that report RedrawsOnStateChange are invalidated, and only over their own
    // rectangle. FALSE skips erasing, which WM_ERASEBKGND ignores anyway.
    void Redraw(CVxWindow* element) {
        if (element == nullptr || !element->RedrawsOnStateChange())
            return;
        ::InvalidateRect(m_hwnd, &element->GetRect(), FALSE);
    }

    // Each move is hit-tested. When the element under the pointer changes, the old one loses
    // kHover, is redrawn and gets WM_MOUSELEAVE; the new one gains kHover unless disabled. Then,
    // on every move, the element under the pointer gets WM_MOUSEMOVE unless disabled. Because the
    // leave comes first, a move off the close text yields exactly one notice.
    void OnMouseMove(int x, int y, WPARAM wParam, LPARAM lParam) {
        const VxHandle hit = m_pLayout->HitTest(x, y);
        if (hit != m_nHovered) {
            if (CVxWindow* old = ResolveHandle(m_nHovered)) {
                old->ChangeState(0, VxState::kHover);
                Redraw(old);
                LRESULT result = 0;
                old->ProcessMessage(WM_MOUSELEAVE, 0, 0, &result);
            }
            m_nHovered = hit;
            if (CVxWindow* now = ResolveHandle(hit)) {
                // A disabled element still becomes m_nHovered, so leaving it later runs the leave
                // branch, but it never shows the hover state.
                if (!now->IsDisabled())
                    now->ChangeState(VxState::kHover, 0);
                Redraw(now);
            }
        }
        if (CVxWindow* now = ResolveHandle(hit)) {
            LRESULT result = 0;
            if (!now->IsDisabled())
                now->ProcessMessage(WM_MOUSEMOVE, wParam, lParam, &result);
        }
    }

    VxLayout* m_pLayout;
    HWND m_hwnd = nullptr;
    VxHandle m_nHovered = 0;
};

// Moves the real pointer with xdotool, a Linux program that Wine starts
// directly. Wine gives no waitable handle for such a process, so success is
// judged by the window's answer, which the callers wait for.
bool MovePointer(int x, int y) {
    // Z: is Wine's drive for the Unix root, so this runs /usr/bin/xdotool. --sync makes xdotool
    // return only after the pointer has moved.
    std::wstring command =
        L"Z:\\usr\\bin\\xdotool mousemove --sync " + std::to_wstring(x) + L" " + std::to_wstring(y);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so the string's writable buffer is passed,
    // not a literal.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi)) {
        std::fprintf(stderr, "xdotool did not start: error %lu\n", ::GetLastError());
        return false;
    }
    ::WaitForSingleObject(pi.hProcess, 5000);
    if (pi.hThread)
        ::CloseHandle(pi.hThread);
    if (pi.hProcess)
        ::CloseHandle(pi.hProcess);
    return true;
}

// The window's area as the screen shows it.
std::unique_ptr<Canvas> CaptureScreen() {
    // Copies the screen at the window's origin, so canvas pixel (x, y) is client pixel (x, y). It
    // reads whatever the screen shows, including any window on top.
    auto canvas = std::make_unique<Canvas>(kWidth, kHeight);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas->Dc(), 0, 0, kWidth, kHeight, screen, kLeft, kTop, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    return canvas;
}

// CreateDirectoryW makes one level per call, so the artifacts folder and its skin_tree subfolder
// are created in turn. Failures such as an existing folder are ignored.
std::wstring ArtifactPath(const std::wstring& name) {
    const std::wstring dir = testenv::BinaryPath("artifacts");
    ::CreateDirectoryW(dir.c_str(), nullptr);
    ::CreateDirectoryW((dir + L"\\skin_tree").c_str(), nullptr);
    return dir + L"\\skin_tree\\" + name;
}

class ElementWindow : public ::testing::Test {
protected:
    // The order matters: the tables are loaded first, the default face is read from the string
    // table, and then the layout is parsed and given to a host.
    void SetUp() override {
        const std::string styles =
            testenv::ReadFileBytes(testenv::SourcePath("tests/skin/data/skin_tree_styles.xml"));
        const std::string strings =
            testenv::ReadFileBytes(testenv::SourcePath("resources/skin/strings.xml"));
        // Only the string table is checked for emptiness; the styles file is passed on as read.
        ASSERT_FALSE(strings.empty());
        m_tables = std::make_unique<skintree::ScopedTables>(styles, strings);
        // As at start-up: the default face is string 0 of the table.
        const wchar_t* face = VxString::Instance().GetString(0);
        ASSERT_NE(nullptr, face);
        VxFontPool::Instance().SetDefaultFont(face, -12);
        m_layout = skintree::MakeLayout(
            testenv::ReadFileBytes(testenv::SourcePath("tests/skin/data/skin_tree_test.xml")));
        ASSERT_TRUE(m_layout);
        m_host = std::make_unique<TestHost>(m_layout.get());
        ASSERT_NE(nullptr, m_host->Hwnd());
        ::SetForegroundWindow(m_host->Hwnd());
        // The wait for the first paint is followed by an idle pump, so every paint that is already
        // queued lands before a test captures the screen.
        ASSERT_TRUE(PumpUntil([&] { return m_host->paints > 0; }, 5000)) << "never painted";
        ASSERT_TRUE(PumpUntilIdle());
    }
    // The host goes first because its window procedure uses the layout. The layout goes before the
    // tables it was built from.
    void TearDown() override {
        m_host.reset();
        m_layout.reset();
        m_tables.reset();
    }
    // FindElementById's result is used without a check here and in Rect.
    CVxWindow* Element(UINT id) { return m_layout->FindElementById(id); }
    // The element's rectangle in the captured canvas.
    RECT Rect(UINT id) { return Element(id)->GetRect(); }

    std::unique_ptr<skintree::ScopedTables> m_tables;
    std::unique_ptr<VxLayout> m_layout;
    std::unique_ptr<TestHost> m_host;
};

// kHeaderBlue is the button's normal fill and kHoverBlue its hover fill; tests read both at the
// button's (left + 1, top + 1).
constexpr COLORREF kHeaderBlue = RGB(0x2B, 0x5C, 0xD6);
constexpr COLORREF kHoverBlue = RGB(0x1E, 0x4B, 0xC0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

TEST_F(ElementWindow, TestLayoutOnScreen) {
    ASSERT_GT(m_host->paints, 0);
    std::unique_ptr<Canvas> shot = CaptureScreen();
    EXPECT_TRUE(shot->SavePng(ArtifactPath(L"layout_window.png")));

    EXPECT_EQ(kHeaderBlue, shot->At(4, 4));
    EXPECT_EQ(RGB(0xEE, 0xF2, 0xFA), shot->At(42, 48 + 22));
    EXPECT_EQ(RGB(0xE0, 0xE4, 0xEC), shot->At(2, kHeight - 2));
    // The button with string 20017: its text in white over its own blue.
    const RECT button = Rect(20);
    EXPECT_EQ(kHeaderBlue, shot->At(button.left + 1, button.top + 1));
    // More than 40 white pixels inside the button rectangle show that its text was drawn, not just
    // its fill.
    EXPECT_GT(shot->Count(button, kWhite), 40);
    EXPECT_EQ(L"同意并安装", Element(20)->GetText());

    // The font the button draws with has a glyph for every character.
    HDC hdc = ::GetDC(m_host->Hwnd());
    HGDIOBJ old = ::SelectObject(hdc, VxFontPool::Instance().GetFont(0x0404, false));
    WORD glyphs[5] = {};
    // With GGI_MARK_NONEXISTING_GLYPHS, a character the font lacks gets index 0xFFFF, so each of
    // the five indices is checked against it.
    ASSERT_EQ(5u, ::GetGlyphIndicesW(hdc, L"同意并安装", 5, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    for (WORD glyph : glyphs) EXPECT_NE(0xFFFF, glyph);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_host->Hwnd(), hdc);

    // The linear layout's row: each text after the previous, on one line.
    const RECT link = Rect(31);
    const RECT second = Rect(32);
    EXPECT_EQ(48 + 270, link.top);
    EXPECT_GT(second.left, link.right);
    // Link blue (3370FC): small antialiased glyphs, so count strongly blue pixels.
    int blue = 0;
    // Strongly blue means B above 0xC0 and R below 0x90. For example, 3370FC passes (B = 0xFC, R =
    // 0x33), while an edge pixel blended toward white fails on R.
    for (int y = link.top; y < link.bottom; ++y) {
        for (int x = link.left; x < link.right; ++x) {
            const COLORREF cr = shot->At(x, y);
            if (GetBValue(cr) > 0xC0 && GetRValue(cr) < 0x90)
                ++blue;
        }
    }
    EXPECT_GT(blue, 20);
}

TEST_F(ElementWindow, HoverAndDisabledColoursFollowTheMouse) {
    const RECT button = Rect(20);
    // Screen point = window origin + button centre. For a button spanning 100..200 horizontally, x
    // = 60 + 150 = 210.
    const int x = kLeft + (button.left + button.right) / 2;
    const int y = kTop + (button.top + button.bottom) / 2;
    ASSERT_TRUE(MovePointer(x, y)) << "xdotool could not move the pointer";
    // The wait's result is ignored; the ASSERT that follows decides.
    PumpUntil([&] { return m_host->Hovered() == Element(20)->GetHandle(); });
    ASSERT_EQ(Element(20)->GetHandle(), m_host->Hovered());
    // The hover look reaches the screen.
    PumpUntil([&] { return CaptureScreen()->At(button.left + 1, button.top + 1) == kHoverBlue; });
    ASSERT_TRUE(PumpUntilIdle());
    std::unique_ptr<Canvas> shot = CaptureScreen();
    shot->SavePng(ArtifactPath(L"layout_hover.png"));
    EXPECT_EQ(kHoverBlue, shot->At(button.left + 1, button.top + 1));

    // Disabling the container greys its texts.
    Element(40)->ChangeState(VxState::kDisabled, 0);
    ::InvalidateRect(m_host->Hwnd(), nullptr, FALSE);
    PumpUntil([&] { return CaptureScreen()->Count(Rect(42), RGB(0xCC, 0xCC, 0xCC)) > 10; });
    ASSERT_TRUE(PumpUntilIdle());
    shot = CaptureScreen();
    shot->SavePng(ArtifactPath(L"layout_disabled.png"));
    EXPECT_GT(shot->Count(Rect(42), RGB(0xCC, 0xCC, 0xCC)), 10);
    EXPECT_EQ(0, shot->Count(Rect(42), RGB(0x1F, 0x2D, 0x3D)));

    // Leaving the button brings the normal colour back.
    ASSERT_TRUE(MovePointer(kLeft + 5, kTop + kHeight - 5));
    PumpUntil([&] { return m_host->Hovered() != Element(20)->GetHandle(); });
    PumpUntil([&] { return CaptureScreen()->At(button.left + 1, button.top + 1) == kHeaderBlue; });
    ASSERT_TRUE(PumpUntilIdle());
    shot = CaptureScreen();
    EXPECT_EQ(kHeaderBlue, shot->At(button.left + 1, button.top + 1));
}

TEST_F(ElementWindow, ElementsNotifyTheirHost) {
    // The close text asks for mouse-over (bit 0) and mouse-left (bit 1) reports.
    const RECT close = Rect(2);
    ASSERT_TRUE(
        MovePointer(kLeft + (close.left + close.right) / 2, kTop + (close.top + close.bottom) / 2));
    // Waits for the first notice, which should be the close text's mouse-over, sent through the
    // host's WM_MOUSEMOVE forwarding.
    PumpUntil([&] { return !m_host->notices.empty(); });
    ASSERT_FALSE(m_host->notices.empty());
    const Notice over = m_host->notices.front();
    EXPECT_EQ(VxNotifyCode::kElementMouse, over.code);
    EXPECT_EQ(2u, over.elementId);
    EXPECT_EQ("wnd", over.elementName);
    EXPECT_EQ(VxNotifyDetail::kMouseOver, over.detail);

    m_host->notices.clear();
    ASSERT_TRUE(MovePointer(kLeft + 300, kTop + 24));
    PumpUntil([&] { return !m_host->notices.empty(); });
    ASSERT_TRUE(PumpUntilIdle());
    // Exactly one notice: the close text's mouse-left. The element now under (300, 24) adds none.
    ASSERT_EQ(1u, m_host->notices.size());
    EXPECT_EQ(VxNotifyDetail::kMouseLeft, m_host->notices[0].detail);
    EXPECT_EQ(2u, m_host->notices[0].elementId);

    // Elements without `notify` send nothing for moves; a redraw request
    // carries the element's rectangle.
    m_host->notices.clear();
    LRESULT result = 0;
    // Sent straight to the element, bypassing the host's hover tracking.
    Element(20)->ProcessMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 250), &result);
    EXPECT_TRUE(m_host->notices.empty());
    Element(20)->Invalidate();
    // Checked without pumping, so the redraw notice reaches the host during Invalidate itself. Its
    // wParam carries the element id 20.
    ASSERT_EQ(1u, m_host->notices.size());
    EXPECT_EQ(VxNotifyCode::kRedrawRect, m_host->notices[0].code);
    EXPECT_EQ(20u, m_host->notices[0].wParam);
    EXPECT_TRUE(::EqualRect(&m_host->notices[0].rc, &Element(20)->GetRect()));
}

}  // namespace

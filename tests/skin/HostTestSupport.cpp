/*
 * Implements the helpers that the host tests share: loading the program's tables, a
 * RecordingDialog that logs notices, links and element rectangles under one mutex so that a driver
 * thread can read them while the modal loop runs, and a pointer driver that runs xdotool and
 * ImageMagick through a Linux shell. Settle works together with
 * RecordingDialog::ProcessWindowMessage: it sends IdleProbeMessage to the window's thread, and
 * that thread answers with its queue status. ScreenRect turns client rectangles into the screen
 * coordinates that Capture expects, and pixels are compared through skintree::Canvas.
 */
#include "HostTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "common/TestEnv.h"
#include "skin/element/CVxWindow.h"
#include "skin/core/VxNotify.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxString.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyleTable.h"

namespace hosttest {

void LoadTables() {
    VxImageCache::Instance();  // GDI+ for the whole test
    VxSkinTable::Instance().LoadFromResources();
    VxStyleTable::Instance().LoadStyles();
    VxString::Instance().LoadStrings();
    // String 0 of the string table is the default face; when it is absent, the fallback keeps null
    // away from SetDefaultFont.
    const wchar_t* face = VxString::Instance().GetString(0);
    VxFontPool::Instance().SetDefaultFont(face ? face : L"", -12);
}

// Returns a copy made under the lock, so the caller can iterate while the window thread keeps
// appending.
std::vector<Notice> RecordingDialog::Notices() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

std::vector<std::wstring> RecordingDialog::Links() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_links;
}

// For example, two presses on 62 and one on 61 give Count(kLButtonDown, 62) == 2.
int RecordingDialog::Count(UINT code, UINT id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_notices.begin(), m_notices.end(), [&](const Notice& n) {
        return n.code == code && n.elementId == id;
    }));
}

int RecordingDialog::Commands(UINT id) const {
    return Count(VxNotifyCode::kCommand, id);
}

RECT RecordingDialog::ElementRect(UINT id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_rects.find(id);
    // An id that was not captured gives an all-zero rectangle.
    return it == m_rects.end() ? RECT{} : it->second;
}

bool RecordingDialog::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam,
                                           LRESULT& result) {
    // This is answered on the window's own thread; the high word of GetQueueStatus holds the kinds
    // of message now queued, which Settle tests against its busy mask.
    if (message == IdleProbeMessage()) {
        // Wine reads the pending X events into the queue before it answers.
        result = HIWORD(::GetQueueStatus(QS_ALLINPUT));
        return true;
    }
    if (message != WM_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
    // Only notices from this host window that carry the host's notify id are recorded.
    if (notify->hdr.hwndFrom != GetHwnd() || notify->hdr.idFrom != kVxHostNotifyId)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notices.push_back(
            {notify->hdr.code, notify->elementId, notify->elementName ? notify->elementName : ""});
    }
    // The notice is recorded before EndDialog, so Commands(IDOK) or Commands(IDCANCEL) counts the
    // command that ended the dialog.
    if (notify->hdr.code == VxNotifyCode::kCommand &&
        (notify->elementId == IDOK || notify->elementId == IDCANCEL)) {
        EndDialog(notify->elementId);
    }
    // Returns false for every WM_NOTIFY, so recording never marks the notification as handled.
    return false;
}

void RecordingDialog::OpenLink(const std::wstring& href) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_links.push_back(href);
}

void RecordingDialog::OnFirstFrame() {
    ++m_nFirstFrames;
    HWND shadow = ::FindWindowW(L"VxShadowWndClass", nullptr);
    m_bShadowAtFirstFrame = shadow && ::IsWindowVisible(shadow);
}

void RecordingDialog::OnBeforeModalLoop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock is held because ElementRect reads m_rects from the driver thread.
        for (UINT id : {1u, 2u, 10u, 11u, 12u, 13u, 14u, 20u, 21u, 22u, 23u, 30u, 101u, 200u}) {
            if (const CVxWindow* element = FindElementById(id))
                m_rects[id] = element->GetRect();
        }
    }
    // This is set only after the rectangles are stored, so a driver that waits on ShownWindow
    // always finds ElementRect filled.
    m_hShown = GetHwnd();
}

bool RunLinux(const std::wstring& commandLine, DWORD timeoutMs) {
    // Each wide character is narrowed to a char one by one to build the shell argument.
    return testenv::RunLinux({"/bin/sh", "-c", std::string(commandLine.begin(), commandLine.end())},
                             timeoutMs);
}

bool Xdo(const std::wstring& arguments) {
    return RunLinux(L"xdotool " + arguments, 10000);
}

bool MoveTo(int x, int y) {
    // Without --sync, which waits forever when the pointer is already there.
    if (!Xdo(L"mousemove " + std::to_wstring(x) + L" " + std::to_wstring(y)))
        return false;
    // Polls GetCursorPos for up to 3000 ms until it reports the exact point.
    return testenv::WaitUntil(
        [&] {
            POINT pt{};
            return ::GetCursorPos(&pt) && pt.x == x && pt.y == y;
        },
        3000);
}

bool Click(int x, int y) {
    return MoveTo(x, y) && Xdo(L"click 1");
}

UINT IdleProbeMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TorvaHostTestIdleProbe");
    return message;
}

bool Settle(HWND hwnd, DWORD ms) {
    // Timers repeat while a window lives (tooltips, animations): not work left over.
    constexpr DWORD kBusy = QS_INPUT | QS_POSTMESSAGE | QS_PAINT;
    int idleAnswers = 0;
    return testenv::WaitUntil(
        [&] {
            DWORD_PTR status = 0;
            if (!::SendMessageTimeoutW(hwnd, IdleProbeMessage(), 0, 0, SMTO_BLOCK, 1000, &status))
                return false;
            // Any busy answer resets the run. For example, busy, idle, busy, idle, idle succeeds
            // on the fifth poll. A send that times out returns false without touching the run.
            idleAnswers = (status & kBusy) == 0 ? idleAnswers + 1 : 0;
            return idleAnswers >= 2;
        },
        ms);
}

std::unique_ptr<skintree::Canvas> Capture(const RECT& rc) {
    // The canvas has the size of rc, and the screen is copied from rc's top-left corner.
    auto canvas = std::make_unique<skintree::Canvas>(rc.right - rc.left, rc.bottom - rc.top);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas->Dc(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, screen, rc.left, rc.top,
             SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    return canvas;
}

bool Screenshot(const std::string& name) {
    // Called only so that the folders are created; import runs as a Linux program, so it gets the
    // path without the Wine conversion.
    ArtifactPath(name);  // makes the folder
    const std::string path = std::string(SKIN_HOST_ARTIFACTS) + "/" + name + ".png";
    return RunLinux(L"import -window root " + std::wstring(path.begin(), path.end()), 15000);
}

std::wstring ArtifactPath(const std::string& name) {
    const std::string dir = std::string(SKIN_HOST_ARTIFACTS);
    ::CreateDirectoryW(testenv::ToWinePath(dir.substr(0, dir.rfind('/'))).c_str(), nullptr);
    ::CreateDirectoryW(testenv::ToWinePath(dir).c_str(), nullptr);
    return testenv::ToWinePath(dir + "/" + name);
}

int Differences(const skintree::Canvas& a, const skintree::Canvas& b) {
    int count = 0;
    // Only the overlap is compared: 10x5 against 8x6 compares 8x5 pixels.
    const int w = std::min(a.Width(), b.Width());
    const int h = std::min(a.Height(), b.Height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (a.At(x, y) != b.At(x, y))
                ++count;
        }
    }
    return count;
}

RECT ScreenRect(HWND hwnd, const RECT& rcClient) {
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    RECT rc = rcClient;
    ::OffsetRect(&rc, origin.x, origin.y);
    return rc;
}

POINT Centre(const RECT& rc) {
    // Integer division: {0,0,5,5} gives {2,2}.
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

HWND WaitShown(const RecordingDialog& dialog, DWORD ms) {
    HWND hwnd = nullptr;
    testenv::WaitUntil(
        [&] {
            hwnd = dialog.ShownWindow();
            return hwnd != nullptr && ::IsWindowVisible(hwnd);
        },
        ms);
    // Checked again because the result of WaitUntil is ignored; a window that exists but is not
    // visible gives null.
    return hwnd != nullptr && ::IsWindowVisible(hwnd) ? hwnd : nullptr;
}

}  // namespace hosttest

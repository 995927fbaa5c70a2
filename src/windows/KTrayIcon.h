#pragma once
// The notification-area icon of the main window: a tip that follows the
// install state, only ever forward, and a balloon when the user hides the
// window during the install.

#include <windows.h>

#include <shellapi.h>

#include <string>

// Callback message of the icon.
constexpr UINT UM_TRAY_NOTIFY = 1128;

namespace traystate {
constexpr int kDownloading = 1;  // with a percentage
constexpr int kDownloaded = 2;
constexpr int kDownloadFailed = 3;
constexpr int kInstalling = 4;  // with a percentage
constexpr int kInstalled = 5;
constexpr int kInstallFailed = 6;
}  // namespace traystate

class KTrayIcon {
public:
    using NotifyFn = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
    static constexpr UINT kIconId = 2;

    KTrayIcon();
    ~KTrayIcon();
    KTrayIcon(const KTrayIcon&) = delete;
    KTrayIcon& operator=(const KTrayIcon&) = delete;

    // Adds the icon (icon resource 200, tip string 1001); true when the shell took it.
    bool Add(HWND owner);
    // The shell restarted ("TaskbarCreated") and lost its icons: adds this one
    // again with the tip it had. Nothing when there was none.
    bool Restore();
    // Moves the tip to `state` unless a later state was shown already (that
    // counts as done); false when there is no icon or the shell refused. A
    // state set before the icon exists becomes the tip it is added with.
    bool SetState(int state, int percent);
    bool ShowBalloon(const std::wstring& text, const std::wstring& title);
    void Remove();

    bool IsAdded() const { return m_bAdded; }
    const wchar_t* GetTip() const { return m_data.szTip; }

    // Tests watch the shell calls instead of making them.
    static void SetNotifyForTest(NotifyFn notify);

private:
    NOTIFYICONDATAW m_data;
    // LoadIcon's shared icon: the system owns it (the window icons use the
    // same handle), so it is never destroyed here.
    HICON m_hIcon = nullptr;
    bool m_bAdded = false;
    int m_nHighestState = 0;
    std::wstring m_strStateTip;  // text of the highest state; empty before the first
};

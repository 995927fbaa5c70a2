/*
 * Keeps one notification-area icon whose tip follows the install state, moving forward only.
 * SetState keeps the highest state's text even before Add, which then uses that text, or string
 * 1001, as the first tip. Restore adds the icon again from m_data after the shell lost it, and
 * Remove deletes it. Every shell call goes through g_pNotify, which SetNotifyForTest may replace.
 */
#include "windows/KTrayIcon.h"

#include <cwchar>

#include "base/KAppModule.h"
#include "base/StringConv.h"
#include "skin/resources/VxString.h"

namespace {

constexpr int kIconResource = 200;
constexpr UINT kTipString = 1001;
constexpr UINT kBalloonTimeoutMs = 3000;

struct StateText {
    int nState;
    int nStringId;
};
// A state that is not listed here leaves the stored tip text unchanged.
constexpr StateText kStateTexts[] = {
    {traystate::kDownloading, 30003},    {traystate::kDownloaded, 30004},
    {traystate::kDownloadFailed, 30005}, {traystate::kInstalling, 30006},
    {traystate::kInstalled, 30007},      {traystate::kInstallFailed, 30008}};

KTrayIcon::NotifyFn g_pNotify = &::Shell_NotifyIconW;

std::wstring StringOf(int id) {
    const wchar_t* text = VxString::Instance().GetString(id);
    return text ? text : L"";
}

// The tip texts hold one "%d" for the percentage and "%%" for a percent sign;
// they are filled here rather than used as a printf format.
std::wstring FillPercent(const std::wstring& format, int percent) {
    // Only the first %d is filled, and %% becomes one percent sign: %d%% %d with 40 gives 40% %d,
    // and a trailing lone % is copied as it is.
    std::wstring text;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                text += L'%';
                ++i;
                continue;
            }
            if (format[i + 1] == L'd' && !filled) {
                text += torva::DecimalText(percent);
                filled = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

template <size_t N>
void CopyCut(wchar_t (&target)[N], const std::wstring& text) {
    // Keeps at most N-1 characters and always terminates the string: a 200-character text in the
    // 128-character szTip keeps its first 127.
    const size_t count = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(target, count);
    target[count] = L'\0';
}

}  // namespace

void KTrayIcon::SetNotifyForTest(NotifyFn notify) {
    g_pNotify = notify ? notify : &::Shell_NotifyIconW;
}

KTrayIcon::KTrayIcon() {
    m_data = NOTIFYICONDATAW{};
}

KTrayIcon::~KTrayIcon() {
    Remove();
}

bool KTrayIcon::Add(HWND owner) {
    m_hIcon = ::LoadIconW(KAppModule::Instance().Handle(), MAKEINTRESOURCEW(kIconResource));
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = NOTIFYICONDATAW_V3_SIZE;
    m_data.hWnd = owner;
    m_data.uID = kIconId;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = UM_TRAY_NOTIFY;
    m_data.hIcon = m_hIcon;
    CopyCut(m_data.szTip, m_strStateTip.empty() ? StringOf(kTipString) : m_strStateTip);
    // m_bAdded follows the shell's answer; after a refusal, SetState, Restore, ShowBalloon and
    // Remove make no shell call.
    m_bAdded = g_pNotify(NIM_ADD, &m_data) != FALSE;
    return m_bAdded;
}

bool KTrayIcon::Restore() {
    if (!m_bAdded)
        return false;
    // The tip and flags as last shown; the shell holds no icon of ours now.
    NOTIFYICONDATAW data = m_data;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    return g_pNotify(NIM_ADD, &data) != FALSE;
}

bool KTrayIcon::SetState(int state, int percent) {
    // An equal state passes, so repeated kDownloading calls refresh the percentage; a lower state
    // is dropped and only reports whether an icon exists.
    if (state < m_nHighestState)
        return m_bAdded;
    m_nHighestState = state;
    for (const StateText& entry : kStateTexts) {
        if (entry.nState == state)
            m_strStateTip = FillPercent(StringOf(entry.nStringId), percent);
    }
    // Without the icon the state is kept: an icon added later starts with it.
    if (!m_bAdded)
        return false;
    CopyCut(m_data.szTip, m_strStateTip);
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    return g_pNotify(NIM_MODIFY, &m_data) != FALSE;
}

bool KTrayIcon::ShowBalloon(const std::wstring& text, const std::wstring& title) {
    if (!m_bAdded)
        return false;
    // Only NIF_INFO is set, with the same owner and id, so the icon and tip are left as they are.
    NOTIFYICONDATAW balloon = {};
    balloon.cbSize = NOTIFYICONDATAW_V3_SIZE;
    balloon.hWnd = m_data.hWnd;
    balloon.uID = kIconId;
    balloon.uFlags = NIF_INFO;
    balloon.uTimeout = kBalloonTimeoutMs;
    balloon.dwInfoFlags = NIIF_NONE;
    if (!title.empty())
        CopyCut(balloon.szInfoTitle, title);
    if (!text.empty())
        CopyCut(balloon.szInfo, text);
    return g_pNotify(NIM_MODIFY, &balloon) != FALSE;
}

void KTrayIcon::Remove() {
    if (!m_bAdded)
        return;
    g_pNotify(NIM_DELETE, &m_data);
    m_bAdded = false;
    m_hIcon = nullptr;
}

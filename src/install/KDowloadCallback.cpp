/*
 * Implements the download progress callback. OnProgress first checks the shared cancel counter,
 * then throttles reports by elapsed ticks and rising fraction and derives a transfer rate. Send
 * hands each report to the observer when one was given, and otherwise posts the message to the
 * window.
 */
#include "install/KDowloadCallback.h"

#include <cstdint>

#include "base/Percent.h"

namespace {
constexpr DWORD kMinIntervalMs = 80;
constexpr double kDoneEpsilon = 0.0001;
}  // namespace

KDowloadCallback::KDowloadCallback(HWND window, UINT message, const std::atomic<LONG>* cancel)
    : m_hWnd(window), m_nMessage(message), m_pCancel(cancel) {}

KDowloadCallback::KDowloadCallback(IInstallRunObserver& observer, const std::atomic<LONG>* cancel)
    : m_pObserver(&observer), m_pCancel(cancel) {}

void KDowloadCallback::Send(int percent, int rate) const {
    if (m_pObserver)
        m_pObserver->OnDownloadProgress(percent, rate);
    else
        ::PostMessageW(m_hWnd, m_nMessage, static_cast<WPARAM>(percent), static_cast<LPARAM>(rate));
}

int KDowloadCallback::OnProgress(int totalBytes, double fraction, int /*reserved*/) {
    if (m_pCancel && m_pCancel->load() != 0)
        return E_FAIL;

    const DWORD now = m_pTickSource();
    // Unsigned subtraction keeps the interval right across a wrap of the tick count.
    const DWORD elapsed = now - m_dwLastTick;
    if (elapsed > kMinIntervalMs && fraction > m_dLastFraction) {
        // Example: the fraction rises from 0.25 to 0.5 of 1,000,000 bytes over 100 ms, giving
        // 250,000 bytes and a rate of 2500 bytes per ms.
        const double bytes = (fraction - m_dLastFraction) * static_cast<uint32_t>(totalBytes);
        const int rate = static_cast<int>(bytes / elapsed);
        Send(torva::WholePercent(fraction), rate);
        m_dLastFraction = fraction;
        m_nLastRate = rate;
        m_dwLastTick = now;
    }
    // Once the fraction is within 0.0001 of 1, every call sends 100 with the last rate, regardless
    // of the throttle.
    if (1.0 - fraction < kDoneEpsilon)
        Send(100, m_nLastRate);
    return 0;
}

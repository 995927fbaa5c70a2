#include "install/KDowloadCallback.h"

#include <cstdint>

#include "base/Percent.h"

namespace {
constexpr DWORD kMinIntervalMs = 80;
constexpr double kDoneEpsilon = 0.0001;
}  // namespace

KDowloadCallback::KDowloadCallback(HWND window, UINT message, const std::atomic<LONG>* cancel)
    : m_hWnd(window), m_nMessage(message), m_pCancel(cancel) {}

int KDowloadCallback::OnProgress(int totalBytes, double fraction, int /*reserved*/) {
    if (m_pCancel && m_pCancel->load() != 0) return E_FAIL;

    const DWORD now = m_pTickSource();
    const DWORD elapsed = now - m_dwLastTick;
    if (elapsed > kMinIntervalMs && fraction > m_dLastFraction) {
        const double bytes = (fraction - m_dLastFraction) * static_cast<uint32_t>(totalBytes);
        const int rate = static_cast<int>(bytes / elapsed);
        ::PostMessageW(m_hWnd, m_nMessage, static_cast<WPARAM>(torva::WholePercent(fraction)),
                       static_cast<LPARAM>(rate));
        m_dLastFraction = fraction;
        m_nLastRate = rate;
        m_dwLastTick = now;
    }
    if (1.0 - fraction < kDoneEpsilon)
        ::PostMessageW(m_hWnd, m_nMessage, 100, static_cast<LPARAM>(m_nLastRate));
    return 0;
}

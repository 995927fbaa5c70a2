/*
 * Each setter applies its change at once and, on its first call only, records the previous value
 * with a flag. The destructor hands every recorded value back, and ClipTo saves the whole DC state
 * once so that the clip region can be restored.
 */
#include "skin/render/VxDcScope.h"

#include <utility>

VxDcScope::VxDcScope(VxDcScope&& other) noexcept
    : m_hdc(std::exchange(other.m_hdc, nullptr)),
      m_hOldFont(other.m_hOldFont),
      m_bFont(other.m_bFont),
      m_crOldText(other.m_crOldText),
      m_bTextColor(other.m_bTextColor),
      m_nOldBkMode(other.m_nOldBkMode),
      m_bBkMode(other.m_bBkMode),
      m_crOldBk(other.m_crOldBk),
      m_bBkColor(other.m_bBkColor),
      m_nSavedDc(other.m_nSavedDc) {}

VxDcScope::~VxDcScope() {
    if (m_hdc == nullptr)
        return;
    // RestoreDC runs first; the individual restores that follow then set the values recorded
    // before each setting's first change.
    if (m_nSavedDc != 0)
        ::RestoreDC(m_hdc, m_nSavedDc);
    if (m_bBkColor)
        ::SetBkColor(m_hdc, m_crOldBk);
    if (m_bBkMode)
        ::SetBkMode(m_hdc, m_nOldBkMode);
    if (m_bTextColor)
        ::SetTextColor(m_hdc, m_crOldText);
    if (m_bFont)
        ::SelectObject(m_hdc, m_hOldFont);
}

void VxDcScope::UseFont(HFONT hFont) {
    if (hFont == nullptr)
        return;
    HGDIOBJ old = ::SelectObject(m_hdc, hFont);
    // A failed selection records nothing, so the destructor only reselects a font that was really
    // replaced.
    if (!m_bFont && old != nullptr && old != HGDI_ERROR) {
        m_hOldFont = old;
        m_bFont = true;
    }
}

void VxDcScope::SetTextColor(COLORREF cr) {
    const COLORREF old = ::SetTextColor(m_hdc, cr);
    if (!m_bTextColor) {
        m_crOldText = old;
        m_bTextColor = true;
    }
}

void VxDcScope::SetBkMode(int mode) {
    const int old = ::SetBkMode(m_hdc, mode);
    if (!m_bBkMode && old != 0) {
        m_nOldBkMode = old;
        m_bBkMode = true;
    }
}

void VxDcScope::SetBkColor(COLORREF cr) {
    const COLORREF old = ::SetBkColor(m_hdc, cr);
    if (!m_bBkColor) {
        m_crOldBk = old;
        m_bBkColor = true;
    }
}

void VxDcScope::ClipTo(const RECT& rc) {
    if (m_nSavedDc == 0)
        m_nSavedDc = ::SaveDC(m_hdc);
    ::IntersectClipRect(m_hdc, rc.left, rc.top, rc.right, rc.bottom);
}

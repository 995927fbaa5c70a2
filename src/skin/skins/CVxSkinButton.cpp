/*
 * Paints a button face from colours instead of a picture. It draws an optional solid background,
 * then a two-colour gradient chosen by the pushed, hover or normal state bits, then an optional
 * outline. Draw reads its frame argument as a state bit mask, and DrawNineGrid forwards to Draw.
 */
#include "skin/skins/CVxSkinButton.h"

#include "skin/core/VxState.h"
#include "skin/render/VxFillRender.h"
#include "skin/render/VxGradientRender.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxSkinButton::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    struct Field {
        const char* name;
        COLORREF CVxSkinButton::*member;
    };
    static const Field kColours[] = {
        {"bg", &CVxSkinButton::m_crBg},
        {"border", &CVxSkinButton::m_crBorder},
        {"bgup", &CVxSkinButton::m_crUp},
        {"bguphover", &CVxSkinButton::m_crUpHover},
        {"bguppush", &CVxSkinButton::m_crUpPush},
        {"bgdown", &CVxSkinButton::m_crDown},
        {"bgdownhover", &CVxSkinButton::m_crDownHover},
        {"bgdownpush", &CVxSkinButton::m_crDownPush},
    };
    // Colour names are matched first, then useborder; any other name goes to the base class.
    for (const Field& field : kColours) {
        if (name == field.name) {
            this->*field.member = VxParseColor(value);
            return S_OK;
        }
    }
    if (name == "useborder") {
        m_nUseBorder = VxParseInt(value);
        return S_OK;
    }
    return CVxSkinBase::SetAttribute(name, value, bLoading);
}

void CVxSkinButton::Draw(HDC hdc, const RECT& rc, int state) {
    // A negative state counts as no bits set, which is the normal state.
    const DWORD bits = static_cast<DWORD>(state < 0 ? 0 : state);
    if (m_crBg != kVxNoColor)
        VxFillRender::FillSolid(hdc, rc, m_crBg);
    RECT face = rc;
    if (m_nUseBorder != 0)
        ::InflateRect(&face, -2, -2);
    // A disabled button gets no gradient, only the background and the border.
    if (!(bits & VxState::kDisabled)) {
        COLORREF up = m_crUp, down = m_crDown;
        // Pushed wins over hover when both bits are set.
        if (bits & VxState::kPushed) {
            up = m_crUpPush;
            down = m_crDownPush;
        } else if (bits & VxState::kHover) {
            up = m_crUpHover;
            down = m_crDownHover;
        }
        // A gradient is drawn only when both colours of the state are set; for example, setting
        // only bguphover leaves hover without a gradient.
        if (up != kVxNoColor && down != kVxNoColor)
            VxGradientRender::Fill(hdc, face, up, down, true);
    }
    if (m_nUseBorder != 0 && m_crBorder != kVxNoColor)
        VxGradientRender::Outline(hdc, rc, m_crBorder);
}

void CVxSkinButton::DrawNineGrid(HDC hdc, const RECT& rc, int state, bool, BYTE) {
    Draw(hdc, rc, state);
}

/*
 * Implements the base element. Each element registers itself for a handle when it is constructed,
 * loads its text and attributes from XML, and keeps its rectangle, state bits, style class and
 * sizing settings. Placing and measuring go through ProcessMessage as WM_WINDOWPOSCHANGED and
 * WM_NCCALCSIZE, so a subclass changes both by handling those messages. Painting runs from Draw to
 * PaintBackground (a skin or a colour fill) and then to PaintContent, under a device context
 * prepared from the style and the state. Parents are reached by resolving a stored handle, and
 * notifications and redraw requests go to the container window as WM_NOTIFY.
 */
#include "skin/element/CVxWindow.h"

#include <tinyxml.h>

#include <cstdlib>

#include "base/StringConv.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/IVxMouseHook.h"
#include "skin/element/IVxPaintHook.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"
#include "skin/layout/VxContentSize.h"
#include "skin/render/VxFillRender.h"
#include "skin/render/VxTextRectFix.h"
#include "skin/render/VxTextRender.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyleTable.h"

namespace {

// Bits of the notify attribute: bit 1 reports mouse moves and bit 2 mouse leaves, both as
// kElementMouse notifications.
constexpr int kNotifyMouseMove = 0x1;
constexpr int kNotifyMouseLeave = 0x2;
// The low four DrawText bits are the alignment; measuring ignores them.
constexpr UINT kAlignmentBits = 0xF;

CVxDialog* AsContainer(CVxWindow* element) {
    // IsContainer is checked first, so the dynamic_cast runs only on elements that claim to be
    // containers.
    return element != nullptr && element->IsContainer() ? dynamic_cast<CVxDialog*>(element)
                                                        : nullptr;
}

}  // namespace

CVxWindow::CVxWindow()
    : m_nHandle(VxHandleRegistry::Instance().Register(this)), m_layoutParam(this) {}

CVxWindow::~CVxWindow() {
    VxHandleRegistry::Instance().Unregister(m_nHandle);
}

// ---------------------------------------------------------------- loading

bool CVxWindow::Load(const TiXmlElement* element) {
    if (element == nullptr)
        return false;
    // The text is read first and goes through VxString substitution; the attributes follow in
    // document order.
    if (const char* text = element->GetText()) {
        m_strText = VxString::Instance().Substitute(torva::Utf8ToWide(text));
    }
    LoadAttributes(element);
    OnAttributesLoaded();
    // SetAttribute ignores show while loading, so it is read here, after all the other attributes.
    if (const char* show = element->Attribute("show")) {
        // Set quietly: the parent lays its children out once they are all loaded.
        if (torva::LeadingInt(show) != 0) {
            m_dwState &= ~VxState::kInvisible;
        } else {
            m_dwState |= VxState::kInvisible;
        }
    }
    // width, height and float are read only for elements without pos; with pos the sizing keeps
    // its defaults.
    if (!m_pos.IsSet())
        ReadSizing(element);
    return true;
}

void CVxWindow::ReadAxis(std::string_view value, VxSizeMode* pMode, int* pnFixed) {
    // A positive number is a fixed size and "full" fills the offered space. Anything else,
    // including empty text, zero or a negative number, sizes to the content: "0" gives Content and
    // "120" gives Fixed 120.
    const int number = torva::LeadingInt(value);
    if (number > 0) {
        *pMode = VxSizeMode::Fixed;
        *pnFixed = number;
    } else if (value == "full") {
        *pMode = VxSizeMode::Full;
    } else {
        *pMode = VxSizeMode::Content;
    }
}

void CVxWindow::ReadSizing(const TiXmlElement* element) {
    const char* width = element->Attribute("width");
    const char* height = element->Attribute("height");
    // A missing attribute reads as empty text, so that axis is sized to the content.
    ReadAxis(width ? width : "", &m_sizing.width, &m_sizing.nFixedWidth);
    ReadAxis(height ? height : "", &m_sizing.height, &m_sizing.nFixedHeight);
    // Content-sized axes get a size now, before the parent places the element.
    if (m_sizing.AnyContent())
        FitToContent();
    const char* floating = element->Attribute("float");
    m_sizing.bFloat = floating != nullptr && torva::LeadingInt(floating) != 0;
}

// Content-sized axes take the content size measured with nothing offered.
void CVxWindow::FitToContent() {
    const SIZE size = MeasureContent(0, 0);
    if (m_sizing.width == VxSizeMode::Content)
        m_rc.right = m_rc.left + size.cx;
    if (m_sizing.height == VxSizeMode::Content)
        m_rc.bottom = m_rc.top + size.cy;
}

// ---------------------------------------------------------------- attributes

HRESULT CVxWindow::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "id") {
        m_nId = static_cast<UINT>(torva::LeadingInt(value));
    } else if (name == "class") {
        m_strClass.assign(value);
        m_strClassKey = torva::Utf8ToWide(value);
        // The text mode belongs to the class.
        m_bTextModeKnown = false;
        return S_OK;
    } else if (name == "pos") {
        // Values are scaled through ScaleUp while they are parsed, so the DPI flag must already be
        // set when pos is read.
        m_pos.Parse(value, [this](int v) { return ScaleUp(v); });
        // Placed by pos: sized from it or from the content, never by width/height.
        if (m_pos.IsSet())
            m_sizing = VxSizing();
        // While loading, the parent positions its children itself; a later change asks the parent
        // to reposition this element.
        if (!bLoading)
            RequestRelayout();
    } else if (name == "show") {
        if (!bLoading)
            Show(torva::LeadingInt(value) != 0);
    } else if (name == "width" || name == "height" || name == "float") {
        // While loading, these are read together by ReadSizing; afterwards they are ignored while
        // pos is set.
        if (!bLoading && !m_pos.IsSet()) {
            if (name == "width") {
                ReadAxis(value, &m_sizing.width, &m_sizing.nFixedWidth);
            } else if (name == "height") {
                ReadAxis(value, &m_sizing.height, &m_sizing.nFixedHeight);
            } else {
                m_sizing.bFloat = torva::LeadingInt(value) != 0;
            }
            if (m_sizing.AnyContent())
                FitToContent();
            RequestRelayout();
        }
    } else if (name == "crbg") {
        m_crBg = VxParseColor(value);
    } else if (name == "crtext") {
        m_crText = VxParseColor(value);
    } else if (name == "font") {
        m_wFont = VxParseFontCode(value);
    } else if (name == "alphatxt") {
        // A non-negative alphatxt overrides the style's text alpha when PaintText uses GDI+.
        m_nAlphaTxt = torva::LeadingInt(value);
        return S_OK;
    } else if (name == "href") {
        m_strHref = torva::Utf8ToWide(value);
    } else if (name == "tip") {
        m_strTip = torva::Utf8ToWide(value);
    } else if (name == "tabstop") {
        // Stored as 0 or 1.
        m_nTabStop = torva::LeadingInt(value) != 0 ? 1 : 0;
    } else if (name == "accname") {
        m_strAccName = VxString::Instance().Substitute(torva::Utf8ToWide(value));
    } else if (name == "accrole") {
        m_strAccRole.assign(value);
    } else if (name == "valign") {
        if (value == "top") {
            m_vAlign = VxVAlign::Top;
        } else if (value == "middle") {
            m_vAlign = VxVAlign::Middle;
        } else if (value == "bottom") {
            m_vAlign = VxVAlign::Bottom;
        } else {
            // An unknown alignment word returns E_FAIL and keeps the previous value.
            return E_FAIL;
        }
        return S_OK;
    } else if (name == "align") {
        if (value == "left") {
            m_hAlign = VxHAlign::Left;
        } else if (value == "center") {
            m_hAlign = VxHAlign::Center;
        } else if (value == "right") {
            m_hAlign = VxHAlign::Right;
        } else {
            return E_FAIL;
        }
        return S_OK;
    } else if (name == "transparent") {
        m_bTransparent = torva::LeadingInt(value) != 0;
    } else if (name == "headacceptlbtndownmsg") {
        m_nHeadAccept = torva::LeadingInt(value);
    } else if (name == "userdata") {
        m_nUserData = torva::LeadingInt(value);
    } else if (name == "notify") {
        m_nNotify = torva::LeadingInt(value);
    } else if (name == "forceupdatestyle") {
        m_bForceUpdateStyle = torva::LeadingInt(value) != 0;
        return S_OK;
    } else if (name == "autofixtextrect") {
        m_bAutoFixTextRect = torva::LeadingInt(value) != 0;
        return S_OK;
    } else if (name == "border") {
        m_bBorder = torva::LeadingInt(value) != 0;
        return S_OK;
    } else if (name == "correctdrawbg") {
        m_bCorrectDrawBg = torva::LeadingInt(value) != 0;
        return S_OK;
    } else {
        // Every other name goes to the layout parameters, and their result is returned as is.
        return m_layoutParam.SetAttribute(name, value, bLoading);
    }
    // Names handled in the chain above end here with S_FALSE; the earlier S_OK returns also mean
    // the name was taken.
    return S_FALSE;
}

// ---------------------------------------------------------------- tree and state

CVxWindow* CVxWindow::ParentElement() const {
    return ResolveHandle(m_nParent);
}

DWORD CVxWindow::ChangeState(DWORD dwAdd, DWORD dwRemove) {
    const DWORD old = m_dwState;
    // Bits are removed before bits are added, so a bit in both sets ends up set: old 0x3 with add
    // 0x4 and remove 0x1 gives 0x6.
    m_dwState = (old & ~dwRemove) | dwAdd;
    return old;
}

bool CVxWindow::IsVisible() const {
    // Walks up through parent handles; a parent that no longer resolves ends the walk as if this
    // were the root.
    for (const CVxWindow* element = this; element != nullptr; element = element->ParentElement()) {
        if (element->m_dwState & VxState::kInvisible)
            return false;
    }
    return true;
}

bool CVxWindow::IsDisabled() const {
    // Uses the same walk as IsVisible, but a single disabled bit anywhere up the chain is enough.
    for (const CVxWindow* element = this; element != nullptr; element = element->ParentElement()) {
        if (element->m_dwState & VxState::kDisabled)
            return true;
    }
    return false;
}

void CVxWindow::Show(bool bShow) {
    const bool bShown = (m_dwState & VxState::kInvisible) == 0;
    // No change means no state change and no callbacks.
    if (bShown == bShow)
        return;
    ChangeState(bShow ? 0 : VxState::kInvisible, bShow ? VxState::kInvisible : 0);
    // Real windows follow the effective visibility, which also depends on the ancestors.
    OnRealWindowVisibility(IsVisible());
    if (CVxDialog* parent = AsContainer(ParentElement()))
        parent->OnChildChanged(this, "show");
}

void CVxWindow::SetText(const std::wstring& text) {
    m_strText = text;
    // An element placed by a rect pos keeps its size even when an axis is content-sized.
    if (m_sizing.AnyContent() && !m_pos.IsRect())
        FitToContent();
    // The parent decides how to react; the CVxDialog default does nothing.
    if (CVxDialog* parent = AsContainer(ParentElement()))
        parent->OnChildChanged(this, "text");
}

void CVxWindow::RequestRelayout() {
    // Only a container parent can reposition the element; a root element, or one whose parent is
    // gone, does nothing.
    if (CVxDialog* parent = AsContainer(ParentElement()))
        parent->PositionChild(this);
}

int CVxWindow::ScaleUp(int value) const {
    if (!m_bDpiAware)
        return value;
    return VxDpiSettings::Instance().ScaleIfEnabled(value);
}

int CVxWindow::ScaleDown(int value) const {
    if (!m_bDpiAware)
        return value;
    return VxDpiSettings::Instance().ScaleDown(value);
}

bool CVxWindow::ScalesFonts() const {
    return m_bDpiAware && VxDpiSettings::Instance().IsScalingEnabled();
}

void CVxWindow::HostMessage(UINT, WPARAM, LPARAM) {}

void CVxWindow::OnSetCursor() {
    ::SetCursor(::LoadCursorW(nullptr, Style().GetCursor()));
}

VxHandle CVxWindow::HitTest(int x, int y) {
    const POINT pt = {x, y};
    // This is a plain rectangle test; containers override it to search their children.
    return ::PtInRect(&m_rc, pt) ? m_nHandle : 0;
}

bool CVxWindow::RedrawsOnStateChange() const {
    const VxStyle& style = Style();
    // A skin that follows state needs a redraw on hover and push; otherwise only the style's hover
    // or push colours and fonts need one.
    if (!style.GetSkin().empty()) {
        CVxSkinBase* skin = VxSkinTable::Instance().GetSkin(torva::WideToUtf8(style.GetSkin()));
        if (skin != nullptr && !skin->IgnoreState())
            return true;
    }
    return style.GetCrHover() != kVxNoColor || style.GetHoverFont() != 0 ||
           style.GetCrBgHover() != kVxNoColor || style.GetCrPush() != kVxNoColor ||
           style.GetPushFont() != 0;
}

// ---------------------------------------------------------------- placement

void CVxWindow::PlaceAt(int x, int y, int cx, int cy) {
    RECT rcOffered = {x, y, x + cx, y + cy};
    LRESULT result = 0;
    // Placing is sent as WM_WINDOWPOSCHANGED with the offered rectangle in lParam, so subclasses
    // can intercept it.
    ProcessMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&rcOffered), &result);
}

SIZE CVxWindow::MeasureContent(int cx, int cy) {
    SIZE size = {cx, cy};
    LRESULT result = 0;
    // Measuring is sent as WM_NCCALCSIZE with a SIZE that holds the offer on input and the result
    // on output.
    ProcessMessage(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&size), &result);
    return size;
}

SIZE CVxWindow::MeasureRaw(const RECT& box, SIZE offered) {
    // Empty text measures 0x0 whatever the style.
    if (m_strText.empty())
        return SIZE{0, 0};
    const VxStyle& style = Style();
    HFONT hFont = VxFontPool::Instance().GetFont(MeasureFontCode(), ScalesFonts());
    if (style.GetGdiPlusCalcTxt() != 0) {
        // GDI+ lays the text out in the parent's size (our own without a parent).
        const CVxWindow* owner = ParentElement();
        const RECT& rcOwner = owner != nullptr ? owner->m_rc : m_rc;
        // The box starts at the origin; only its width and height matter, and they are bounded by
        // the offer and the layout parameters.
        RECT layout = {0, 0, rcOwner.right - rcOwner.left, rcOwner.bottom - rcOwner.top};
        layout = VxContentSize::BoundBox(layout, offered, m_layoutParam);
        return VxTextRender::MeasureGdiplus(hFont, m_strText, layout);
    }
    return VxTextRender::MeasureGdi(hFont, m_strText, box, style.GetTextMode() & ~kAlignmentBits);
}

WORD CVxWindow::MeasureFontCode() const {
    // Walks up the parent chain to the nearest own or style font and, while hovered, to the
    // nearest style hover font, which wins. Example: a hovered element with no font, a parent
    // whose style font is 0x12 and a grandparent with hover font 0x34 gives 0x34.
    WORD font = 0;
    WORD hoverFont = 0;
    const bool bHover = (m_dwState & VxState::kHover) != 0;
    for (const CVxWindow* element = this; element != nullptr; element = element->ParentElement()) {
        const VxStyle& style = element->Style();
        if (font == 0)
            font = element->m_wFont != 0 ? element->m_wFont : style.GetFont();
        if (bHover && hoverFont == 0)
            hoverFont = style.GetHoverFont();
        // Stops once every needed font is found; with no font anywhere the result is 0.
        if (font != 0 && (!bHover || hoverFont != 0))
            break;
    }
    return hoverFont != 0 ? hoverFont : font;
}

// ---------------------------------------------------------------- messages

bool CVxWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The result is set to 0 up front, so every case returns 0 through it.
    if (pResult != nullptr)
        *pResult = 0;
    switch (message) {
        case WM_PAINT:
            // wParam carries the device context, as Draw sends it.
            PaintContent(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_NCCALCSIZE: {
            SIZE* pSize = reinterpret_cast<SIZE*>(lParam);
            // The offer is copied because *pSize is overwritten with the result.
            const SIZE offered = *pSize;
            const VxStyle& style = Style();
            const int xMargin = style.GetXMargin();
            const int yMargin = style.GetYMargin();
            *pSize = VxContentSize::Compute(m_pos, m_layoutParam, offered, xMargin, yMargin, [&] {
                const bool bWordBreak = (style.GetTextMode() & DT_WORDBREAK) != 0;
                // The word-break flag goes to TextBox, so wrapped text is measured in a box that
                // depends on the offer.
                const RECT box = VxContentSize::TextBox(m_rc, offered, xMargin, yMargin, bWordBreak,
                                                        m_layoutParam);
                return MeasureRaw(box, offered);
            });
            return true;
        }
        case WM_WINDOWPOSCHANGED: {
            const RECT& rcOffered = *reinterpret_cast<const RECT*>(lParam);
            const int cx = rcOffered.right - rcOffered.left;
            const int cy = rcOffered.bottom - rcOffered.top;
            ::OffsetRect(&m_rc, rcOffered.left - m_rc.left, rcOffered.top - m_rc.top);
            // The sizing then picks the final rectangle from the offer and the measured content,
            // and OnPlaced lets containers lay out their children inside it.
            m_rc = m_sizing.Place(rcOffered.left, rcOffered.top, cx, cy, MeasureContent(cx, cy));
            OnPlaced();
            return true;
        }
        case WM_SHOWWINDOW:
            // Goes through Show, so the real-window and parent callbacks run as for the show
            // attribute.
            Show(wParam != 0);
            return true;
        case WM_MOUSEMOVE:
            if (m_nNotify & kNotifyMouseMove) {
                SendNotify(VxNotifyCode::kElementMouse, "wnd", VxNotifyDetail::kMouseOver);
            }
            // The mouse hook, when set, sees moves, leaves, and left-button presses and releases,
            // after any notification.
            if (m_pMouseHook)
                m_pMouseHook->OnElementMouse(this, message, wParam, lParam);
            return true;
        case WM_MOUSELEAVE:
            if (m_nNotify & kNotifyMouseLeave) {
                SendNotify(VxNotifyCode::kElementMouse, "wnd", VxNotifyDetail::kMouseLeft);
            }
            if (m_pMouseHook)
                m_pMouseHook->OnElementMouse(this, message, wParam, lParam);
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (m_pMouseHook)
                m_pMouseHook->OnElementMouse(this, message, wParam, lParam);
            return true;
        default:
            return false;
    }
}

LRESULT CVxWindow::SendNotify(UINT code, const char* elementName, UINT detail) const {
    // Without a container window nothing is sent and the result is 0.
    if (m_hContainer == nullptr)
        return 0;
    VxNotify notify = {};
    notify.hdr.hwndFrom = m_hContainer;
    // idFrom is the container window's control id, while elementId carries this element's own id.
    notify.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hContainer));
    notify.hdr.code = code;
    notify.elementId = m_nId;
    notify.elementName = elementName != nullptr ? elementName : "";
    notify.detail = detail;
    return ::SendMessageW(m_hContainer, WM_NOTIFY, notify.hdr.idFrom,
                          reinterpret_cast<LPARAM>(&notify));
}

void CVxWindow::Invalidate() const {
    InvalidateArea(m_rc);
}

void CVxWindow::InvalidateArea(const RECT& rc) const {
    // Redraw requests also go to the container as WM_NOTIFY, with this element's id as wParam; no
    // container means no request.
    if (m_hContainer == nullptr)
        return;
    VxNotifyRedraw redraw = {};
    redraw.hdr.hwndFrom = m_hContainer;
    redraw.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hContainer));
    redraw.hdr.code = VxNotifyCode::kRedrawRect;
    redraw.rc = rc;
    ::SendMessageW(m_hContainer, WM_NOTIFY, m_nId, reinterpret_cast<LPARAM>(&redraw));
}

// ---------------------------------------------------------------- painting

const VxStyle& CVxWindow::Style() const {
    // The style is looked up by class name on every call; only the text mode is cached, in
    // TextMode.
    return VxStyleTable::Instance().GetStyle(m_strClass);
}

bool CVxWindow::Draw(HDC hdc, HRGN hrgnUpdate) {
    // Checks only the element's own bit; children of an invisible container are not reached,
    // because the container's Draw stops first.
    if (m_dwState & VxState::kInvisible)
        return false;
    // An element outside the update region is not painted, and false is returned.
    if (hrgnUpdate != nullptr && !::RectInRegion(hrgnUpdate, &m_rc))
        return false;
    PaintBackground(hdc);
    // The paint hook is called with false before the content and with true after it. Returning
    // true from the first call replaces the normal content painting.
    const bool bDone = m_pPaintHook != nullptr && m_pPaintHook->OnElementPaint(this, hdc, false);
    if (!bDone) {
        LRESULT result = 0;
        ProcessMessage(WM_PAINT, reinterpret_cast<WPARAM>(hdc), 0, &result);
    }
    if (m_pPaintHook != nullptr)
        m_pPaintHook->OnElementPaint(this, hdc, true);
    return true;
}

void CVxWindow::PaintBackground(HDC hdc) {
    if (m_bBorder)
        VxFillRender::Border(hdc, m_rc);
    const VxStyle& style = Style();
    if (!style.GetSkin().empty()) {
        // A named skin wins even when it is missing: no colour then either.
        CVxSkinBase* skin = VxSkinTable::Instance().GetSkin(torva::WideToUtf8(style.GetSkin()));
        if (skin == nullptr)
            return;
        // Without correctdrawbg the raw state bits are the frame number, so hover plus pushed
        // (0x3) gives frame 3. With it, the frame is 3 for disabled, 2 for pushed, 1 for hover and
        // 0 otherwise.
        int frame = static_cast<int>(m_dwState);
        if (m_bCorrectDrawBg) {
            frame = IsDisabled()                     ? 3
                    : (m_dwState & VxState::kPushed) ? 2
                    : (m_dwState & VxState::kHover)  ? 1
                                                     : 0;
        }
        skin->DrawNineGrid(hdc, m_rc, frame, ScalesFonts(), 255);
        return;
    }
    // The element's colour beats the style's, and the style's hover colour wins while the element
    // is hovered.
    COLORREF cr = m_crBg != kVxNoColor ? m_crBg : style.GetCrBg();
    if ((m_dwState & VxState::kHover) && style.GetCrBgHover() != kVxNoColor) {
        cr = style.GetCrBgHover();
    }
    if (cr == kVxNoColor)
        return;
    // A non-zero GetBgGdiPlus fills with the style's background alpha instead of a solid fill.
    if (style.GetBgGdiPlus() != 0) {
        VxFillRender::FillAlpha(hdc, m_rc, cr, static_cast<BYTE>(style.GetAlphaBg()));
    } else {
        VxFillRender::FillSolid(hdc, m_rc, cr);
    }
}

VxDcScope CVxWindow::PrepareDc(HDC hdc) const {
    // All device-context changes go through the returned scope, which the caller keeps while
    // drawing.
    VxDcScope scope(hdc);
    const VxStyle& style = Style();
    // Over a skin, text is drawn with a transparent background.
    if (!style.GetSkin().empty())
        scope.SetBkMode(TRANSPARENT);
    const COLORREF crBk = m_crBg != kVxNoColor ? m_crBg : style.GetCrBg();
    if (crBk != kVxNoColor)
        scope.SetBkColor(crBk);

    WORD font = m_wFont != 0 ? m_wFont : style.GetFont();
    COLORREF crText = m_crText != kVxNoColor ? m_crText : style.GetCrText();
    // Disabled uses the style's disabled colour and skips the push and hover choices; the font
    // stays the normal one.
    if (IsDisabled()) {
        crText = style.GetCrDisabled();
    } else {
        bool bPushFont = false;
        bool bPushColor = false;
        // Push settings take priority over hover: a pushed and hovered element uses the push font
        // and colour where the style has them, and the hover ones otherwise.
        if (m_dwState & VxState::kPushed) {
            if (style.GetPushFont() != 0) {
                font = style.GetPushFont();
                bPushFont = true;
            }
            if (style.GetCrPush() != kVxNoColor) {
                crText = style.GetCrPush();
                bPushColor = true;
            }
        }
        if (m_dwState & VxState::kHover) {
            if (style.GetHoverFont() != 0 && !bPushFont)
                font = style.GetHoverFont();
            if (style.GetCrHover() != kVxNoColor && !bPushColor)
                crText = style.GetCrHover();
        }
    }
    scope.UseFont(VxFontPool::Instance().GetFont(font, ScalesFonts()));
    // kVxNoColor keeps the current text colour of the device context, such as one set by the
    // parent's PaintChildren.
    if (crText != kVxNoColor)
        scope.SetTextColor(crText);
    return scope;
}

RECT CVxWindow::TextRect() const {
    const VxStyle& style = Style();
    RECT rc = m_rc;
    ::InflateRect(&rc, -style.GetXMargin(), -style.GetYMargin());
    return rc;
}

UINT CVxWindow::TextMode() {
    // The text mode is cached until the class changes; forceupdatestyle reads it again on every
    // call.
    if (!m_bTextModeKnown || m_bForceUpdateStyle) {
        m_uTextMode = Style().GetTextMode();
        m_bTextModeKnown = true;
    }
    return m_uTextMode;
}

void CVxWindow::PaintContent(HDC hdc) {
    if (m_strText.empty())
        return;
    VxDcScope scope = PrepareDc(hdc);
    PaintText(hdc, TextRect());
}

void CVxWindow::PaintText(HDC hdc, const RECT& rcText) {
    if (m_strText.empty())
        return;
    const UINT mode = TextMode();
    const VxStyle& style = Style();
    RECT rc = rcText;

    VxFontPool& pool = VxFontPool::Instance();
    // The rectangle is adjusted only when the pool's default face passes IsYaHeiFace and the
    // style's GetYhResizeDisable is not 1.
    if (VxFontPool::IsYaHeiFace(pool.GetDefaultFace()) && style.GetYhResizeDisable() != 1) {
        LOGFONTW lf = {};
        HGDIOBJ hFont = ::GetCurrentObject(hdc, OBJ_FONT);
        if (hFont != nullptr && ::GetObjectW(hFont, sizeof(lf), &lf) != 0) {
            const int defaultHeight =
                VxDpiSettings::Instance().ScaleFontHeight(pool.GetDefaultHeight(), ScalesFonts());
            // k is the scaled default font height minus the height of the font selected in the
            // device context; VxTextRectFix uses it with the mode and the unscaled default height.
            const int k = defaultHeight - lf.lfHeight;
            rc = VxTextRectFix::Apply(rc, mode, k, std::abs(pool.GetDefaultHeight()),
                                      m_bAutoFixTextRect);
        }
    }

    if (style.GetGdiPlus() != 0) {
        // A non-negative element alpha overrides the style's alpha, and the value is then kept
        // within 0 to 254.
        int alpha = m_nAlphaTxt >= 0 ? m_nAlphaTxt : style.GetAlphaTxt();
        // Full opacity is drawn as 254.
        if (alpha >= 255)
            alpha = 254;
        if (alpha < 0)
            alpha = 0;
        VxTextRender::GdiplusText format;
        format.uTextMode = mode;
        format.uTextModeEx = style.GetTextModeEx();
        format.nRenderingHint = style.GetGdiTxtRndHint();
        VxTextRender::DrawGdiplus(hdc, m_strText, rc, static_cast<BYTE>(alpha), format);
        return;
    }
    // When the shadow draw returns false, the text is drawn by plain GDI below.
    if (style.GetShadow() != 0 &&
        VxTextRender::DrawShadow(hdc, m_strText, rc, mode, ::GetTextColor(hdc),
                                 style.GetCrShadow())) {
        return;
    }
    VxTextRender::DrawGdi(hdc, m_strText, rc, mode);
}

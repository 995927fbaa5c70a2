/*
 * Implements the container element. It owns its children in a vector, creates them from XML
 * through the element factory with the inherited creator, places each one in its margin-reduced
 * rectangle, paints them first to last and hit-tests them last to first. Mouse moves and host
 * messages are passed on to children by handle, and the container and each child are resolved
 * again after every call, because a handler may reload the layout and destroy them. Relayout
 * records each child's old place and visibility, so only children that moved, appeared or
 * disappeared are redrawn.
 */
#include "skin/element/CVxDialog.h"

#include <tinyxml.h>
#include <windowsx.h>

#include "base/StringConv.h"
#include "skin/element/VxElementFactory.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"
#include "skin/style/VxStyle.h"

CVxDialog::~CVxDialog() {
    // The children are destroyed last to first through DestroyChildren, not left to the vector's
    // own destruction.
    DestroyChildren();
}

bool CVxDialog::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element))
        return false;
    // Children load only after this container's own attributes, so they inherit its handle, DPI
    // flag, container window and creator.
    LoadChildren(element->FirstChildElement());
    return true;
}

HRESULT CVxDialog::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "onlydrawchild") {
        // Returns S_FALSE, meaning the name was taken; the name never reaches the base.
        m_bOnlyDrawChild = torva::LeadingInt(value) != 0;
        return S_FALSE;
    }
    return CVxWindow::SetAttribute(name, value, bLoading);
}

void CVxDialog::DestroyChildren() {
    // Last to first, each child container emptying itself first.
    while (!m_children.empty()) m_children.pop_back();
}

CVxWindow* CVxDialog::AppendChild(std::unique_ptr<CVxWindow> child) {
    if (!child)
        return nullptr;
    // The parent handle and container window are set, but the DPI flag and creator are not, and
    // the child is not positioned here.
    child->SetParentHandle(GetHandle());
    child->SetContainerWindow(GetContainerWindow());
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void CVxDialog::LoadChildren(const TiXmlElement* firstChild) {
    // Reloading first removes every existing child.
    DestroyChildren();
    for (const TiXmlElement* xml = firstChild; xml != nullptr; xml = xml->NextSiblingElement()) {
        std::unique_ptr<CVxWindow> child = VxElementFactory::Create(xml->Value(), m_pCreator);
        // A name outside the catalogue is skipped with its subtree.
        if (!child)
            continue;
        child->SetParentHandle(GetHandle());
        // These are set before Load because loading reads them: pos values are scaled through
        // ScaleUp, which checks the DPI flag.
        child->SetDpiAware(IsDpiAware());
        child->SetContainerWindow(GetContainerWindow());
        if (child->IsContainer()) {
            // The IsContainer check comes first; a container kind that is not a CVxDialog gets no
            // creator.
            if (auto* container = dynamic_cast<CVxDialog*>(child.get())) {
                container->SetControlCreator(m_pCreator);
            }
        }
        child->Load(xml);
        m_children.push_back(std::move(child));
    }
}

void CVxDialog::SetContainerWindow(HWND hwnd) {
    CVxWindow::SetContainerWindow(hwnd);
    for (auto& child : m_children) child->SetContainerWindow(hwnd);
}

CVxWindow* CVxDialog::FindChildById(UINT id) const {
    for (const auto& child : m_children) {
        // Example: id 5 on a later direct child is found before id 5 inside an earlier child
        // container.
        if (child->GetId() == id)
            return child.get();
    }
    for (const auto& child : m_children) {
        if (!child->IsContainer())
            continue;
        if (auto* container = dynamic_cast<CVxDialog*>(child.get())) {
            if (CVxWindow* found = container->FindChildById(id))
                return found;
        }
    }
    return nullptr;
}

RECT CVxDialog::AvailableRect() const {
    const VxStyle& style = Style();
    RECT rc = m_rc;
    ::InflateRect(&rc, -style.GetXMargin(), -style.GetYMargin());
    return rc;
}

void CVxDialog::PositionChild(CVxWindow* child) {
    if (child == nullptr)
        return;
    const RECT rcAvail = AvailableRect();
    // Every child is offered the same available rectangle. Its pos picks the origin, and PlaceAt
    // offers the full available size: a rectangle of (0,0,200,100) with margins 10 and 5 gives
    // (10,5,190,95) and an offer of 180x90.
    const POINT origin = child->GetPosition().Origin(rcAvail);
    child->PlaceAt(origin.x, origin.y, rcAvail.right - rcAvail.left, rcAvail.bottom - rcAvail.top);
}

void CVxDialog::RelayoutChildren() {
    for (auto& child : m_children) PositionChild(child.get());
}

void CVxDialog::OnPlaced() {
    RelayoutChildren();
}

void CVxDialog::OnChildChanged(CVxWindow*, std::string_view) {}

void CVxDialog::ShowRealWindows(bool bShow) {
    for (auto& child : m_children) {
        // A child counts as shown only when this container is shown and the child's own invisible
        // bit is clear.
        const bool bChildShown = bShow && (child->GetState() & VxState::kInvisible) == 0;
        child->OnRealWindowVisibility(bChildShown);
    }
}

void CVxDialog::OnRealWindowVisibility(bool bShow) {
    ShowRealWindows(bShow);
}

VxHandle CVxDialog::HitTest(int x, int y) {
    const POINT pt = {x, y};
    // A point outside the container hits nothing, even where a child extends beyond it.
    if (!::PtInRect(&m_rc, pt))
        return 0;
    // With onlydrawchild set, the container takes every hit inside its rectangle and its children
    // are never tested.
    if (!m_bOnlyDrawChild) {
        // Drawn on top wins: last to first, floating children before the rest.
        for (int pass = 0; pass < 2; ++pass) {
            const bool bFloats = pass == 0;
            for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
                CVxWindow* child = it->get();
                if (child->IsFloat() != bFloats)
                    continue;
                // Transparent and invisible children are skipped, so the point falls through to
                // whatever lies beneath them.
                if ((child->GetState() & VxState::kInvisible) || child->IsTransparent())
                    continue;
                if (const VxHandle hit = child->HitTest(x, y))
                    return hit;
            }
        }
    }
    // When no child is hit, the container itself is the result.
    return GetHandle();
}

bool CVxDialog::Draw(HDC hdc, HRGN hrgnUpdate) {
    // The base Draw returns false when this container is invisible or outside the update region,
    // and the children are then skipped too.
    if (!CVxWindow::Draw(hdc, hrgnUpdate))
        return false;
    PaintChildren(hdc, hrgnUpdate);
    return true;
}

void CVxDialog::PaintChildren(HDC hdc, HRGN hrgnUpdate) {
    // Children without a font or colour of their own inherit ours.
    VxDcScope scope = PrepareDc(hdc);
    for (auto& child : m_children) {
        if (child->GetState() & VxState::kInvisible)
            continue;
        child->Draw(hdc, hrgnUpdate);
    }
}

bool CVxDialog::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // WM_DESTROY is consumed here: the children are destroyed and the base never sees the message.
    if (message == WM_DESTROY) {
        DestroyChildren();
        if (pResult != nullptr)
            *pResult = 0;
        return true;
    }
    const VxHandle self = GetHandle();
    // The base runs first, so this container's own mouse notifications come before its children's.
    const bool bHandled = CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
    if (message == WM_MOUSEMOVE) {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A child's notification can reach a handler that reloads the layout,
        // destroying children or this container: walk a copy of the handles.
        for (const VxHandle handle : ChildHandles()) {
            // The walk stops if handling a child destroyed this container.
            if (ResolveHandle(self) == nullptr)
                break;
            CVxWindow* child = ResolveHandle(handle);
            if (child == nullptr || (child->GetState() & VxState::kInvisible))
                continue;
            // Every visible child under the point gets the move, not only the topmost one; the
            // float and transparent flags are not checked here.
            if (!::PtInRect(&child->GetRect(), pt))
                continue;
            LRESULT result = 0;
            child->ProcessMessage(message, wParam, lParam, &result);
        }
    }
    return bHandled;
}

void CVxDialog::HostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const VxHandle self = GetHandle();
    // This element's own handler runs first, then each child in order, with the same stop rule as
    // for mouse moves.
    CVxWindow::HostMessage(message, wParam, lParam);
    // Hosted real windows may notify their owner from here, like mouse moves.
    for (const VxHandle handle : ChildHandles()) {
        if (ResolveHandle(self) == nullptr)
            break;
        if (CVxWindow* child = ResolveHandle(handle))
            child->HostMessage(message, wParam, lParam);
    }
}

void CVxDialog::RelayoutAndRedrawMoved() {
    struct Place {
        VxHandle handle;
        RECT rc;
        bool bShown;
    };
    std::vector<Place> before;
    before.reserve(m_children.size());
    for (const auto& child : m_children) {
        before.push_back(Place{child->GetHandle(), child->GetRect(),
                               (child->GetState() & VxState::kInvisible) == 0});
    }
    RelayoutChildren();
    for (const Place& place : before) {
        // A child destroyed during relayout resolves to null and is skipped.
        const CVxWindow* child = ResolveHandle(place.handle);
        if (child == nullptr)
            continue;
        const bool bShown = (child->GetState() & VxState::kInvisible) == 0;
        // When neither the place nor the visibility changed, nothing is redrawn.
        if (bShown == place.bShown && ::EqualRect(&place.rc, &child->GetRect()))
            continue;
        // The old area is redrawn only if the child was shown and the new area only if it is shown
        // now: a child moving from (0,0,10,10) to (0,20,10,30) redraws both rectangles.
        if (place.bShown)
            InvalidateArea(place.rc);
        if (bShown)
            InvalidateArea(child->GetRect());
    }
}

std::vector<VxHandle> CVxDialog::ChildHandles() const {
    std::vector<VxHandle> handles;
    handles.reserve(m_children.size());
    for (const auto& child : m_children) handles.push_back(child->GetHandle());
    return handles;
}

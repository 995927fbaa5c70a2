/*
 * Implements the linear layout's attribute handling, child arrangement and painting. Attribute
 * changes, child changes and position requests all lead to a fresh flow of the children.
 * RelayoutChildren walks the children in order, or backwards when reversed. It measures each child
 * against the layout's full size and takes positions from a VxLinearFlow. Floating children fall
 * back to the dialog's own positioning.
 */
#include "skin/element/VxLinearLayout.h"

#include "base/StringConv.h"
#include "skin/core/VxState.h"
#include "skin/layout/VxLinearFlow.h"

namespace VxWin {

HRESULT VxLinearLayout::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    // The value is converted once, before the name is checked, even for attributes that are passed
    // on to CVxDialog.
    const int number = torva::LeadingInt(value);
    if (name == "layout_orientation") {
        m_nOrientation = number;
    } else if (name == "layout_reverse") {
        m_bReverse = number != 0;
    } else if (name == "layout_space") {
        m_nSpace = number;
    } else if (name == "clip_region") {
        m_bClipRegion = number != 0;
        // Clipping only affects painting, so this attribute returns without relaying out.
        return S_OK;
    } else {
        return CVxDialog::SetAttribute(name, value, bLoading);
    }
    // While the document is loading, setting an attribute never relays out.
    if (!bLoading)
        RelayoutChildren();
    return S_OK;
}

void VxLinearLayout::RelayoutChildren() {
    VxLinearFlow flow(m_rc, m_nOrientation, m_bReverse, m_nSpace);
    // When the flow reports that it does not arrange, no child is moved.
    if (!flow.Arranges())
        return;
    const int cx = m_rc.right - m_rc.left;
    const int cy = m_rc.bottom - m_rc.top;
    const size_t count = m_children.size();
    for (size_t i = 0; i < count; ++i) {
        // Reversed, the index runs from last to first; for example, a count of 3 visits 2, 1, 0.
        CVxWindow* child = m_children[m_bReverse ? count - 1 - i : i].get();
        const VxLayoutParam& param = child->GetLayoutParam();
        if (param.IsFloat()) {
            CVxDialog::PositionChild(child);
            continue;
        }
        // An invisible child takes no space unless it is a place-holder, which keeps its slot in
        // the flow.
        if ((child->GetState() & VxState::kInvisible) && !param.IsPlaceHolder())
            continue;
        const SIZE size = child->MeasureContent(cx, cy);
        const POINT pt = flow.Next(param.Margins(), size);
        child->PlaceAt(pt.x, pt.y, size.cx, size.cy);
        // The flow advances from the child's actual rectangle after PlaceAt, not from the measured
        // size.
        flow.Placed(child->GetRect(), param.Margins());
    }
}

void VxLinearLayout::PositionChild(CVxWindow* child) {
    if (child != nullptr && child->GetLayoutParam().IsFloat()) {
        CVxDialog::PositionChild(child);
        return;
    }
    // A child in the flow moves its neighbours too.
    RelayoutAndRedrawMoved();
}

void VxLinearLayout::OnChildChanged(CVxWindow*, std::string_view) {
    RelayoutAndRedrawMoved();
}

void VxLinearLayout::PaintChildren(HDC hdc, HRGN hrgnUpdate) {
    VxDcScope clip(hdc);
    if (m_bClipRegion)
        clip.ClipTo(m_rc);
    CVxDialog::PaintChildren(hdc, hrgnUpdate);
}

}  // namespace VxWin

/*
 * Keeps the radio button's membership in the shared group table, keyed by group name and its
 * handle: it joins once loading ends, moves when `group` changes later, and leaves when destroyed.
 * Releasing it checks it and unchecks the group's other members.
 */
#include "skin/controls/CVxRadioBox.h"

#include "skin/controls/VxGroupTable.h"
#include "skin/core/VxState.h"

CVxRadioBox::~CVxRadioBox() {
    VxGroupTable::Instance().Leave(m_strGroup, GetHandle());
}

HRESULT CVxRadioBox::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name != "group")
        return CVxCheckBox::SetAttribute(name, value, bLoading);
    // During loading the button is not yet in any group (it joins in OnAttributesLoaded), so only
    // a later change leaves the old group and joins the new one.
    if (!bLoading)
        VxGroupTable::Instance().Leave(m_strGroup, GetHandle());
    m_strGroup.assign(value);
    if (!bLoading)
        VxGroupTable::Instance().Join(m_strGroup, GetHandle());
    return S_OK;
}

void CVxRadioBox::OnAttributesLoaded() {
    CVxCheckBox::OnAttributesLoaded();
    VxGroupTable::Instance().Join(m_strGroup, GetHandle());
}

void CVxRadioBox::OnReleased() {
    // Checking is unconditional, so releasing a radio that is already checked leaves it checked.
    ChangeState(VxState::kChecked, 0);
    VxGroupTable::Instance().UncheckOthers(m_strGroup, GetHandle());
}

/*
 * Applies each state change to every child first, then to itself, and answers its own resulting
 * state.
 */
#include "skin/controls/CVxSyncStatusDlgBtn.h"

DWORD CVxSyncStatusDlgBtn::ChangeState(DWORD dwAdd, DWORD dwRemove) {
    for (size_t i = 0; i < ChildCount(); ++i) ChildAt(i)->ChangeState(dwAdd, dwRemove);
    return CVxDialogButton::ChangeState(dwAdd, dwRemove);
}

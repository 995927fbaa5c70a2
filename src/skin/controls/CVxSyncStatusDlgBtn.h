#pragma once
// "syncstatusbtn": a one-piece container button that passes every state change
// on to its children first, so they show hover and press together with it.
// It is not a clickable kind: in the header it needs `headacceptlbtndownmsg`.

#include "skin/controls/CVxDialogButton.h"

class CVxSyncStatusDlgBtn : public CVxDialogButton {
public:
    const char* GetElementName() const override { return "syncstatusbtn"; }
    DWORD ChangeState(DWORD dwAdd, DWORD dwRemove) override;
};

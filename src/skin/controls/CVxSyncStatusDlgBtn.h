#pragma once
// "syncstatusbtn": a one-piece container button that passes every state change
// on to its children first, so they show hover and press together with it.
// In the header a press on it drags the window unless it says
// `headacceptlbtndownmsg`.

#include "skin/controls/CVxDialogButton.h"

class CVxSyncStatusDlgBtn : public CVxDialogButton {
public:
    const char* GetElementName() const override { return "syncstatusbtn"; }
    DWORD ChangeState(DWORD dwAdd, DWORD dwRemove) override;
    bool TakesHeaderPress() const override { return false; }
};

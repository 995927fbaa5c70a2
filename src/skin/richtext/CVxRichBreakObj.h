#pragma once
// "break": ends the current line.

#include "skin/richtext/CVxRichObj.h"

class CVxRichBreakObj : public CVxRichObj {
public:
    const char* GetElementName() const override { return "break"; }
    // An empty line is as high as a line of the element's font.
    void Layout(VxRich2Context& context) override;
};

#pragma once
// The plain text element ("text"): its content is its text, drawn by the
// text painter and measured for content sizing.

#include "skin/element/CVxWindow.h"

class CVxStatic : public CVxWindow {
public:
    const char* GetElementName() const override { return "text"; }
    VxAccRole AccRole() const override { return VxAccRole::StaticText; }
};

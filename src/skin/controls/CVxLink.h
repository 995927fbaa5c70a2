#pragma once
// "link": clickable text whose link look (colours, hand cursor) comes from its
// style class; a click notifies the host or opens its `href`.

#include "skin/element/CVxStatic.h"

class CVxLink : public CVxStatic {
public:
    const char* GetElementName() const override { return "link"; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::Link; }
};

#pragma once
// "listitem": one row of a list window, a container with its own height and
// width (0: the list's width).

#include "skin/element/CVxDialog.h"

class CVxListItem : public CVxDialog {
public:
    const char* GetElementName() const override { return "listitem"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    VxAccRole AccRole() const override { return VxAccRole::ListItem; }

    int ItemHeight() const { return m_nItemHeight; }
    int ItemWidth() const { return m_nItemWidth; }
    bool KeepsVisible() const { return m_bViewVisible; }

private:
    int m_nItemHeight = 0;
    int m_nItemWidth = 0;
    bool m_bViewVisible = false;
};

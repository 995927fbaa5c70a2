#pragma once
// Layout parameters of an element: margins and size requests that linear
// layouts and content sizing read. Every element owns one and passes it the
// attribute names it does not know itself.

#include <windows.h>

#include <string_view>

#include "skin/core/CVxObject.h"

namespace VxWin {

class IVxWindow;

// layout_width / layout_height values with a meaning of their own.
constexpr int kLayoutWrapContent = -1;
constexpr int kLayoutFillSpace = -2;

struct VxMargins {
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
};

class VxLayoutParam : public CVxObject {
public:
    // owner scales values and is asked to relayout when a margin, bound,
    // float or place-holder changes at run time; may be null.
    explicit VxLayoutParam(IVxWindow* owner = nullptr) : m_pOwner(owner) {}

    const char* GetElementName() const override { return "layoutparam"; }
    // S_OK for the layout names, E_FAIL for every other name.
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    const VxMargins& Margins() const { return m_margins; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int MinWidth() const { return m_nMinWidth; }
    int MinHeight() const { return m_nMinHeight; }
    int MaxWidth() const { return m_nMaxWidth; }
    int MaxHeight() const { return m_nMaxHeight; }
    bool IsFloat() const { return m_nFloat == 1; }
    bool IsPlaceHolder() const { return m_bPlaceHolder; }

private:
    int Scale(int value) const;
    int ScaleSize(int value) const;

    IVxWindow* m_pOwner;
    VxMargins m_margins;
    int m_nWidth = kLayoutWrapContent;
    int m_nHeight = kLayoutWrapContent;
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    int m_nMaxWidth = 2147483647;
    int m_nMaxHeight = 2147483647;
    int m_nFloat = 0;
    bool m_bPlaceHolder = false;
};

}  // namespace VxWin

#pragma once
// The second interface of every element: what its layout parameters and its
// children need from it.

namespace VxWin {

class IVxWindow {
public:
    virtual ~IVxWindow() = default;
    // Asks the parent container to position this element again.
    virtual void RequestRelayout() = 0;
    // Scale only when scaling is enabled and the element belongs to a
    // DPI-aware layout; otherwise the value is returned unchanged.
    virtual int ScaleUp(int value) const = 0;
    virtual int ScaleDown(int value) const = 0;
};

}  // namespace VxWin

#pragma once
// Places the three sections of a window in its client area: the header at the
// top, the footer flush with the bottom, the body between them.

#include <windows.h>

#include <functional>

class VxWindowLayout {
public:
    // Offers a section the place (x, y, cx, cy) and returns its resulting
    // rectangle; empty for a section the window does not have.
    using Offer = std::function<RECT(int x, int y, int cx, int cy)>;

    // Nothing happens for an empty client rectangle.
    static void Arrange(const RECT& rcClient, const Offer& header, const Offer& body,
                        const Offer& footer);
};

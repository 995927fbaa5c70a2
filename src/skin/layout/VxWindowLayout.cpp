/*
 * Offers the header, the footer and then the body their places; the body's extent depends on the
 * footer's final rectangle, so the footer must be offered first.
 */
#include "skin/layout/VxWindowLayout.h"

void VxWindowLayout::Arrange(const RECT& rcClient, const Offer& header, const Offer& body,
                             const Offer& footer) {
    if (::IsRectEmpty(&rcClient))
        return;
    const int cx = rcClient.right - rcClient.left;
    const int cy = rcClient.bottom - rcClient.top;
    int headerBottom = 0;
    if (header)
        headerBottom = header(rcClient.left, rcClient.top, cx, cy).bottom;
    int footerTop = 0;
    int footerBottom = 0;
    if (footer) {
        const RECT rcFirst = footer(rcClient.left, rcClient.top, cx, cy);
        // Offered again so that it ends flush with the bottom of the client area.
        const RECT rcFooter = footer(rcClient.left, rcFirst.top + rcClient.bottom - rcFirst.bottom,
                                     cx, rcFirst.bottom - rcFirst.top);
        footerTop = rcFooter.top;
        footerBottom = rcFooter.bottom;
    }
    if (body) {
        // Without a footer both footer values stay 0 and the body reaches the client bottom; with
        // header bottom 50 and a footer from 560 to 600 in a 600-high client, the height is 510.
        body(rcClient.left, headerBottom, cx,
             (footerTop + rcClient.bottom - footerBottom) - headerBottom);
    }
}

#pragma once
// How an element takes its size on each axis, and the rule that turns an
// offered place into its rectangle.

#include <windows.h>

enum class VxSizeMode {
    // Measured from the content or computed from pos.
    Content,
    // A positive `width`/`height`.
    Fixed,
    // `width="full"`/`height="full"`: the whole offered extent.
    Full,
};

struct VxSizing {
    VxSizeMode width = VxSizeMode::Content;
    VxSizeMode height = VxSizeMode::Content;
    int nFixedWidth = 0;
    int nFixedHeight = 0;
    bool bFloat = false;

    bool AnyContent() const {
        return width == VxSizeMode::Content || height == VxSizeMode::Content;
    }
    // The rectangle of an element offered (x, y) and cx x cy whose content
    // measured `content`: full axes take the offered extent (never less than
    // nothing), fixed axes their number, content axes the measured size.
    RECT Place(int x, int y, int cx, int cy, SIZE content) const;
};

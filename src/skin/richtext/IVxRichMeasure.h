#pragma once
// What rich-text layout needs to know about text and images: sizes in a
// font given by its font code, how much of a text fits a width, and the size
// of an inline image. The element measures with GDI; tests use fixed widths.

#include <windows.h>

#include <string_view>

class IVxRichMeasure {
public:
    virtual ~IVxRichMeasure() = default;
    // Width and height of `text` in the font of `fontCode`.
    virtual SIZE Measure(WORD fontCode, std::wstring_view text) = 0;
    // Number of leading characters of `text` whose width fits in `maxWidth`
    // (0 when not even the first one does).
    virtual int Fit(WORD fontCode, std::wstring_view text, int maxWidth) = 0;
    // Size of the PNG image of resource `id`; empty when there is none.
    virtual SIZE ImageSize(UINT id) = 0;
};

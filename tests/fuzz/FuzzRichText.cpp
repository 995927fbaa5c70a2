// Rich-text markup laid out in controls of fuzzed width with fixed character
// widths, and the richtext2 line filling driven by the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "skin/richtext/VxRichFlow.h"
#include "skin/richtext/VxRichTextLayout.h"
#include "skin/resources/VxXmlText.h"

namespace {

class FixedMeasure : public IVxRichMeasure {
public:
    static int CharWidth(WORD font) {
        return std::max(1, ((font & 0x0004) ? 12 : 10) + static_cast<signed char>(font >> 8));
    }
    SIZE Measure(WORD font, std::wstring_view text) override {
        return SIZE{static_cast<LONG>(std::min<size_t>(text.size(), 100000)) * CharWidth(font), 16};
    }
    int Fit(WORD font, std::wstring_view text, int maxWidth) override {
        const int fit = maxWidth / CharWidth(font);
        return std::max(0, std::min(fit, static_cast<int>(text.size())));
    }
    SIZE ImageSize(UINT id) override { return id % 2 ? SIZE{24, 24} : SIZE{0, 0}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int width = data[0];  // 0 .. 255 pixels, narrow controls included
    const std::string markup = "<richtext>" +
                               std::string(reinterpret_cast<const char*>(data + 1), size - 1) +
                               "</richtext>";
    TiXmlDocument document;
    VxParseXml(document, markup);  // as the host parses markup it is given
    if (const TiXmlElement* root = document.RootElement()) {
        VxRichLayoutParams params;
        params.rcText = RECT{0, 0, width, 200};
        params.nLineSpacing = 20;
        params.bImages = (data[0] & 1) != 0;
        FixedMeasure measure;
        VxRichTextLayout(params, measure).Run(*root);
    }
    // The same bytes as richtext2 items: place, advance, break.
    std::vector<RECT> items(size);
    VxRichFlow flow(RECT{0, 0, width, 300}, data[0] % 5);
    for (size_t i = 1; i + 1 < size; i += 2) {
        const int value = data[i + 1] | (data[i] & 0xF0) << 4;
        switch (data[i] & 3) {
            case 0:
                flow.Place(items[i], value & 0xFF, value >> 8);
                break;
            case 1:
                flow.Advance(value * 0x10001);
                break;
            default:
                flow.Break(value & 0x3F);
                break;
        }
    }
    flow.Finish(data[0]);
    return 0;
}

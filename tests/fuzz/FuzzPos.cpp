// The `pos` language: any text, scaled as a DPI-aware element scales it,
// resolved against boxes of every kind, including inverted and huge ones.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/layout/VxPosition.h"
#include "skin/resources/VxScaleMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const float scale = 1.0f + static_cast<float>(data[0] % 41) / 10.0f;  // 1.0 .. 5.0
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    VxPosition pos;
    pos.Parse(text, [scale](int v) { return VxScaleTrunc(scale, v); });
    const RECT boxes[] = {
        {0, 0, 680, 476}, {100, 50, 10, 5}, {-kVxMaxScaledCoord, -1, kVxMaxScaledCoord, 1}};
    for (const RECT& box : boxes) {
        const POINT origin = pos.Origin(box);
        const SIZE size2 = pos.RectSize(box.right - box.left, box.bottom - box.top);
        (void)origin;
        (void)size2;
    }
    for (int i = 0; i < VxPosition::kMaxItems; ++i) {
        VxPosition::Resolve(pos.Item(i), 0, 1000);
    }
    return 0;
}

// The DPI settings file: its text (as UTF-16 when the first byte is odd, else
// widened bytes), the rates, the chosen scale and every scaling conversion
// applied to extreme values.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxScaleMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::wstring text;
    if (data[0] & 1) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    } else {
        for (size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
    }
    const VxDpiConfig config = VxDpiSettings::ParseConfig(text);
    const std::vector<double> rates = VxDpiSettings::ParseRates(config.strSupportRate);
    const float scale = VxDpiSettings::ChooseScale(rates, config.nDebugDpi);
    if (!(scale >= 1.0f && scale <= 5.0f))
        __builtin_trap();
    for (int v : {INT_MIN, -kVxMaxScaledCoord, -12, 0, 680, kVxMaxScaledCoord, INT_MAX,
                  config.nDebug, config.nMode, config.nSwitch}) {
        const int up = VxScaleTrunc(scale, v);
        const int ceil = VxScaleCeil(scale, v);
        if (up > kVxMaxScaledCoord || up < -kVxMaxScaledCoord || ceil > kVxMaxScaledCoord)
            __builtin_trap();
        VxSaturateCoord(v / static_cast<long double>(scale));
    }
    return 0;
}

/*
 * Turns the settings file's text into a VxDpiConfig and the rate list into a scale. ParseConfig
 * reads the keys of section basesetting through VxProfileText over the given defaults and then
 * clamps the result with Sanitise. ParseRates splits the '|'-separated list into clamped numbers.
 * ChooseScale picks the last rate in list order that dpi/96 reaches.
 */
#include "skin/resources/VxDpiSettings.h"

#include <cwchar>

#include "skin/resources/VxProfileText.h"

// The settings file's text and the rates, apart from the system calls so that
// they can be fuzzed on their own.

namespace {

constexpr wchar_t kSection[] = L"basesetting";
constexpr size_t kProfileTextMax = 260;
// Sane ends for the settings: no screen is beyond five times 96 DPI.
constexpr int kMinDebugDpi = 24;
constexpr int kMaxDebugDpi = 480;
constexpr double kMaxRate = 5.0;

}  // namespace

// Only the debug DPI and the two texts are clamped; nDebug, nMode and nSwitch pass through
// unchanged. For example, a debug DPI of 1000 becomes 480 and 0 becomes 24.
VxDpiConfig VxDpiSettings::Sanitise(const VxDpiConfig& config) {
    VxDpiConfig sane = config;
    if (sane.nDebugDpi < kMinDebugDpi)
        sane.nDebugDpi = kMinDebugDpi;
    if (sane.nDebugDpi > kMaxDebugDpi)
        sane.nDebugDpi = kMaxDebugDpi;
    if (sane.strSupportProcess.size() > kProfileTextMax)
        sane.strSupportProcess.resize(kProfileTextMax);
    if (sane.strSupportRate.size() > kProfileTextMax)
        sane.strSupportRate.resize(kProfileTextMax);
    return sane;
}

VxDpiConfig VxDpiSettings::ParseConfig(std::wstring_view text) {
    return ParseConfig(text, VxDpiConfig());
}

VxDpiConfig VxDpiSettings::ParseConfig(std::wstring_view text, const VxDpiConfig& defaults) {
    VxDpiConfig config = defaults;
    std::wstring value;
    // `value` is shared by both lambdas and overwritten on each lookup. A key that is present but
    // empty reads as 0; an absent key keeps its default.
    auto readInt = [&](const wchar_t* key, int& field) {
        if (VxProfileText::FindValue(text, kSection, key, value))
            field = value.empty() ? 0 : VxProfileText::ParseInt(value);
    };
    auto readText = [&](const wchar_t* key, std::wstring& field) {
        if (VxProfileText::FindValue(text, kSection, key, value))
            field = value.substr(0, kProfileTextMax);
    };
    readInt(L"debug", config.nDebug);
    readInt(L"debugdpi", config.nDebugDpi);
    readInt(L"mode", config.nMode);
    readInt(L"switch", config.nSwitch);
    readText(L"supportprocess", config.strSupportProcess);
    readText(L"supportrate", config.strSupportRate);
    return Sanitise(config);
}

std::vector<double> VxDpiSettings::ParseRates(const std::wstring& text) {
    std::vector<double> rates;
    size_t start = 0;
    // The condition uses <= so that the piece after the last bar is read. Empty text makes one
    // pass with bar = 0 and yields no rates. "1.0||1.5" yields 1.0 and 1.5.
    while (start <= text.size()) {
        size_t bar = text.find(L'|', start);
        if (bar == std::wstring::npos)
            bar = text.size();
        if (bar > start) {
            // wcstod reads only the leading number: "1.25x" gives 1.25, "abc" gives 0, and a
            // negative such as "-1" becomes 0 below.
            double rate = std::wcstod(text.substr(start, bar - start).c_str(), nullptr);
            // "nan", "inf" and absurd rates are no screen's: held to 0 .. kMaxRate.
            if (!(rate >= 0.0))
                rate = 0.0;
            if (rate > kMaxRate)
                rate = kMaxRate;
            rates.push_back(rate);
        }
        start = bar + 1;
    }
    return rates;
}

float VxDpiSettings::ChooseScale(const std::vector<double>& rates, int dpi) {
    // Rates are scanned from the back. With 1.0|1.2|1.5: 144 DPI (ratio 1.5) gives 1.5, 120 DPI
    // (1.25) gives 1.2, and 72 DPI (0.75) matches none, giving 1.0.
    const long double ratio = static_cast<long double>(dpi) / 96.0L;
    for (auto it = rates.rbegin(); it != rates.rend(); ++it) {
        if (ratio >= *it)
            return *it < 1.0 ? 1.0f : static_cast<float>(*it);
    }
    return 1.0f;
}

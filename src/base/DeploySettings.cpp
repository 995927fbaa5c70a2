/*
 * Serves the build's deployment settings from tables defined under deploy::generated. Texts are
 * descrambled on every GetText call. The two 16-byte keys are descrambled once into function-local
 * statics and returned by pointer. Test overrides of texts and city endpoints sit in fixed arrays
 * and win over the built-in values. They are written without locking, so they must be set before
 * other threads read them.
 */
#include "base/DeploySettings.h"

#include <array>
#include <optional>

namespace deploy {
namespace generated {
extern const uint16_t kScrambleTable[7];
extern const uint16_t* const kTexts[static_cast<int>(Text::Count)];
extern const size_t kTextSizes[static_cast<int>(Text::Count)];
extern const uint8_t kConfigModulus0[];
extern const size_t kConfigModulusSize0;
extern const uint32_t kConfigExponent0;
extern const uint8_t kConfigModulus1[];
extern const size_t kConfigModulusSize1;
extern const uint32_t kConfigExponent1;
extern const uint8_t kReportKey[16];
extern const uint8_t kCityKey[16];
extern const uint8_t kStringMask;
extern const wchar_t k_city_1[];
extern const wchar_t k_city_2[];
extern const wchar_t k_probe_host[];
extern const int k_dpi_switch;
extern const int k_dpi_mode;
extern const wchar_t k_dpi_supportprocess[];
extern const wchar_t k_dpi_supportrate[];
}  // namespace generated

namespace {
// Set by tests before any worker thread starts; read-only afterwards.
std::array<std::optional<std::wstring>, static_cast<size_t>(Text::Count)> g_textOverrides;
std::array<std::optional<std::wstring>, 2> g_cityOverrides;
}  // namespace

// The units array must hold count code units. The table repeats every seven units, so unit 7 uses
// the same entry as unit 0.
std::wstring Descramble(const uint16_t* units, size_t count) {
    std::wstring out(count, L'\0');
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<wchar_t>(units[i] ^ generated::kScrambleTable[i % 7]);
    return out;
}

std::wstring GetText(Text id) {
    const auto index = static_cast<size_t>(id);
    // An id at or past Text::Count yields an empty string instead of reading past the tables.
    if (index >= g_textOverrides.size())
        return {};
    if (g_textOverrides[index])
        return *g_textOverrides[index];
    return Descramble(generated::kTexts[index], generated::kTextSizes[index]);
}

RsaPublicKey ConfigKey(int variant) {
    // Any variant other than 1, including out-of-range ones, yields key 0.
    if (variant == 1)
        return {generated::kConfigModulus1, generated::kConfigModulusSize1,
                generated::kConfigExponent1};
    return {generated::kConfigModulus0, generated::kConfigModulusSize0,
            generated::kConfigExponent0};
}

namespace {
// The keys are stored scrambled like the texts, so the image never holds them in the clear.
std::array<uint8_t, 16> DescrambleKey(const uint8_t* scrambled) {
    std::array<uint8_t, 16> key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(scrambled[i] ^ (generated::kScrambleTable[i % 7] & 0xFF));
    return key;
}
}  // namespace

const uint8_t* ReportKey() {
    // The key is descrambled once, on the first call, and the pointer stays valid for the rest of
    // the program.
    static const std::array<uint8_t, 16> key = DescrambleKey(generated::kReportKey);
    return key.data();
}

uint8_t StringMask() {
    return generated::kStringMask;
}

const uint8_t* CityKey() {
    static const std::array<uint8_t, 16> key = DescrambleKey(generated::kCityKey);
    return key.data();
}

std::wstring CityEndpoint(int index) {
    // Only indexes 0 and 1 exist; any other index gives an empty string.
    if (index < 0 || index > 1)
        return {};
    if (g_cityOverrides[index])
        return *g_cityOverrides[index];
    return index == 0 ? generated::k_city_1 : generated::k_city_2;
}

std::wstring ProbeHost() {
    return generated::k_probe_host;
}

DpiDefaults DpiSettingsDefaults() {
    return {generated::k_dpi_switch, generated::k_dpi_mode, generated::k_dpi_supportprocess,
            generated::k_dpi_supportrate};
}

void OverrideTextForTest(Text id, const std::wstring& value) {
    const auto index = static_cast<size_t>(id);
    // Out-of-range ids are ignored, matching GetText.
    if (index < g_textOverrides.size())
        g_textOverrides[index] = value;
}

void OverrideCityEndpointForTest(int index, const std::wstring& value) {
    if (index >= 0 && index <= 1)
        g_cityOverrides[index] = value;
}

void ClearOverridesForTest() {
    // Every override is reset, so later calls fall back to the built-in values.
    for (auto& o : g_textOverrides) o.reset();
    for (auto& o : g_cityOverrides) o.reset();
}

}  // namespace deploy

#pragma once
// Deployment settings compiled in from the settings file chosen at configure
// time (deploy/local.ini by default). Texts are kept scrambled in the image and
// descrambled on each call; keys and endpoints are plain data.

#include <cstddef>
#include <cstdint>
#include <string>

namespace deploy {

enum class Text {
    ConfigUrl0,           // configuration URL, variant 0: {cid}, {time}
    ConfigUrl1,           // configuration URL, variant 1: {cid}, {tid}, {time}
    ReportUrl,            // report upload address
    AgreementUrl,         // user agreement page
    PrivacyUrl,           // privacy statement page
    UninstallKey,         // HKLM path of the product's uninstall entry
    UninstallHistoryKey,  // HKCU path of the product's uninstall record
    ProxyKey,             // HKCU path of the product's proxy settings
    EnvironmentLibrary,   // library exporting CreateEnvironmentBlock
    ShellProcess,         // process whose token opens web pages as the desktop user
    BrowserProgram,       // browser started by name for the agreement pages
    BrowserPath,          // the same browser's path under the Program Files folder
    Count
};

// The descrambled text; a test override when one is set.
std::wstring GetText(Text id);

// XOR of every UTF-16 code unit i with entry i mod 7 of the scramble table.
std::wstring Descramble(const uint16_t* units, size_t count);

struct RsaPublicKey {
    const uint8_t* modulus;  // big-endian
    size_t modulusSize;      // 128 to 512 bytes (1024 to 4096 bits)
    uint32_t exponent;
};
RsaPublicKey ConfigKey(int variant);  // variant 0 or 1

const uint8_t* ReportKey();            // 16 bytes: AES-128 key, IV and checksum trailer
uint8_t StringMask();                  // XOR mask of report string fields
const uint8_t* CityKey();              // 16 bytes
std::wstring CityEndpoint(int index);  // index 0 or 1: "host:port"
std::wstring ProbeHost();

// Display scaling defaults of the build (keys of the DPI settings file).
struct DpiDefaults {
    int nSwitch;
    int nMode;
    std::wstring strSupportProcess;
    std::wstring strSupportRate;
};
DpiDefaults DpiSettingsDefaults();

// Tests point the program at other services without rebuilding.
void OverrideTextForTest(Text id, const std::wstring& value);
void OverrideCityEndpointForTest(int index, const std::wstring& value);
void ClearOverridesForTest();

}  // namespace deploy

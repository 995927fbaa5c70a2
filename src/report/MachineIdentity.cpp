/*
 * Keeps three machine tokens in the registry and makes two of them when missing. The uuid is
 * looked up under the classes root, then under the current user, and made fresh when both are
 * empty; it is then written back to both roots together with a marker value. The did is read from
 * the current user, or computed from hardware queries and stored. The idex is only ever read.
 * ParseRegistryPath splits a full key path into a predefined root and a subkey.
 */
#include "report/MachineIdentity.h"

#include <objbase.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "report/HardwareIds.h"
#include "report/IdentityText.h"

namespace {

constexpr const wchar_t* kUuidKey =
    L"CLSID\\{4B7D2C95-A1E3-46F8-93C0-5D8E1F7A6B24}\\Implemented "
    L"Categories\\{7E91B3F2-0C5D-4A86-B1E7-3F2A9D6C8E05}";
constexpr const wchar_t* kDidKey =
    L"CLSID\\{5A1C3E77-9B2D-4e61-8F04-2C6B9D1E7A35}\\Implemented "
    L"Categories\\{6D2F8A10-3C4B-47d9-9E15-A7B3C0F42D68}";
constexpr const wchar_t* kIdexKey =
    L"CLSID\\{1F4E6B28-D093-4a7c-85B2-E6A9C3174F50}\\Implemented "
    L"Categories\\{9C3A5D71-2E86-4f1b-A4D7-08B5E2C96F13}";

constexpr const wchar_t* kUuidValue = L"uuid";
constexpr const wchar_t* kUuidMarkerValue = L"idno";
constexpr const wchar_t* kUuidMarker = L"1";
constexpr const wchar_t* kDidValue = L"did";
constexpr const wchar_t* kIdexValue = L"idex";

// Largest value data read; the read buffer holds this many bytes plus one spare wide character.
constexpr DWORD kMaxValueBytes = 4096;
constexpr DWORD kComputerNameBytes = 260;

// A string value of the key, cut at its first zero character; empty when the
// key or value is missing, is not a string or holds more than kMaxValueBytes.
std::wstring ReadStringValue(HKEY root, const wchar_t* subKey, const wchar_t* name,
                             REGSAM view = 0) {
    torva::unique_hkey key;
    // view is ORed into the access mask, so passing KEY_WOW64_32KEY selects the 32-bit registry
    // view.
    if (::RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | view, key.put()) != ERROR_SUCCESS) {
        return std::wstring();
    }
    std::vector<wchar_t> data(kMaxValueBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = 0;
    DWORD size = kMaxValueBytes;
    // A value larger than the buffer makes the query fail, and the result is then empty.
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size) != ERROR_SUCCESS) {
        return std::wstring();
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::wstring();
    // The extra element keeps the text terminated when the stored data is not.
    return std::wstring(data.data());
}

// Writes a REG_SZ value, creating the key when missing; failures are ignored
// because the tokens are still usable for this run.
void WriteStringValue(HKEY root, const wchar_t* subKey, const wchar_t* name,
                      const std::wstring& text) {
    torva::unique_hkey key;
    if (::RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                          nullptr) != ERROR_SUCCESS) {
        return;
    }
    ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

uint32_t SystemVolumeFreeBytesLow() {
    wchar_t systemDir[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(systemDir, MAX_PATH);
    // When the buffer is too small, GetSystemDirectoryW returns the size it needs, so a length of
    // MAX_PATH or more means the path did not fit.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    ULARGE_INTEGER totalFree{};
    if (!::GetDiskFreeSpaceExW(systemDir, nullptr, nullptr, &totalFree))
        return 0;
    // Only the low 32 bits of the free byte count are used.
    return totalFree.LowPart;
}

}  // namespace

std::wstring GetUuid() {
    std::wstring uuid = ReadStringValue(HKEY_CLASSES_ROOT, kUuidKey, kUuidValue);
    if (uuid.empty())
        uuid = ReadStringValue(HKEY_CURRENT_USER, kUuidKey, kUuidValue);
    if (uuid.empty())
        uuid = MakeUuid();
    // A stored uuid is written back as well, so a value found under only one root ends up under
    // both.
    if (!uuid.empty()) {
        WriteStringValue(HKEY_CLASSES_ROOT, kUuidKey, kUuidValue, uuid);
        WriteStringValue(HKEY_CURRENT_USER, kUuidKey, kUuidValue, uuid);
        WriteStringValue(HKEY_CLASSES_ROOT, kUuidKey, kUuidMarkerValue, kUuidMarker);
    }
    // The value is stored as it was produced; only the returned text is upper-cased, which
    // GuidFromText needs in order to parse it.
    return torva::ToUpperAscii(uuid);
}

std::wstring GetDid() {
    std::wstring did = ReadStringValue(HKEY_CURRENT_USER, kDidKey, kDidValue);
    // An empty did from MakeDid is stored as empty and read back as missing, so it is computed
    // again on the next call.
    if (did.empty()) {
        did = MakeDid();
        WriteStringValue(HKEY_CURRENT_USER, kDidKey, kDidValue, did);
    }
    return did;
}

std::wstring GetIdex() {
    // The token is shared with 32-bit programs, so it lives in the 32-bit view.
    return ReadStringValue(HKEY_CLASSES_ROOT, kIdexKey, kIdexValue, KEY_WOW64_32KEY);
}

std::wstring MakeUuid() {
    torva::UuidSource source;
    // Seeded from the current second before a single rand call, so uuids made within the same
    // second get the same random part.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    source.nRandom = std::rand();

    GUID guid{};
    // pGuid is set only when CoCreateGuid succeeds.
    if (SUCCEEDED(::CoCreateGuid(&guid)))
        source.pGuid = &guid;

    ::GetLocalTime(&source.localTime);

    char name[kComputerNameBytes] = {};
    DWORD nameLength = kComputerNameBytes;
    // On success, nameLength is the length of the name without its terminator.
    if (::GetComputerNameA(name, &nameLength))
        source.strComputerName.assign(name, nameLength);

    source.dwFreeBytesLow = SystemVolumeFreeBytesLow();
    return torva::ComposeUuid(source);
}

std::wstring MakeDid() {
    torva::DidComponents components;
    components.strProcessor = torva::QueryProcessorId();
    components.strDisk = torva::QueryDiskModel();
    components.strMainboard = torva::QueryMainboardSerial();
    components.strAdapter = torva::QueryAdapterAddress();
    components.strSound = torva::QuerySoundCaption();
    return torva::ComposeDid(components);
}

bool ParseRegistryPath(const std::wstring& fullPath, HKEY& root, std::wstring& subKey) {
    struct RootName {
        const wchar_t* name;
        HKEY key;
    };
    static const RootName kRoots[] = {
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKEY_USERS", HKEY_USERS},
        {L"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {L"HKEY_PERFORMANCE_TEXT", HKEY_PERFORMANCE_TEXT},
        {L"HKEY_PERFORMANCE_NLSTEXT", HKEY_PERFORMANCE_NLSTEXT},
        {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {L"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };

    const size_t slash = fullPath.find(L'\\');
    const std::wstring rootName = fullPath.substr(0, slash);
    // With no backslash, the whole path is the root name and the subkey is empty. A leading
    // backslash leaves the root name empty, which matches no root.
    subKey = slash == std::wstring::npos ? std::wstring() : fullPath.substr(slash + 1);

    // root stays null whenever the function returns false.
    root = nullptr;
    // The whole first segment must name the root, so "HKEY_USERSX" is no root.
    for (const RootName& candidate : kRoots) {
        // Compared ignoring case: "hkey_current_user\Software\X" gives HKEY_CURRENT_USER and
        // "Software\X".
        if (torva::EqualsNoCase(rootName, candidate.name)) {
            root = candidate.key;
            return true;
        }
    }
    return false;
}

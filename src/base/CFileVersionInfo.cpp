/*
 * Reads a file's version resource through version.dll, loaded from the system folder on each call.
 * Read and GetFileVersionMs both load the whole block and copy its fixed part; Read then picks one
 * translation with PickTranslation and queries each named string of that language and code page
 * into m_strings. A missing fixed part fails the read; missing strings do not.
 */
#include "base/CFileVersionInfo.h"

#include <cwchar>
#include <vector>

#include "base/StringConv.h"
#include "base/SystemLibrary.h"

namespace {

// version.dll is not a known DLL: it is loaded from the system folder at run time.
struct VersionApi {
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

    // Declared before the function pointers so it is initialized first, because they are looked up
    // in it.
    torva::unique_hmodule module = torva::LoadSystemLibrary(L"version.dll");
    SizeFn size = torva::GetProc<SizeFn>(module.get(), "GetFileVersionInfoSizeW");
    InfoFn info = torva::GetProc<InfoFn>(module.get(), "GetFileVersionInfoW");
    QueryFn query = torva::GetProc<QueryFn>(module.get(), "VerQueryValueW");

    bool ok() const { return size && info && query; }
};

bool LoadVersionBlock(const VersionApi& api, const std::wstring& path, std::vector<BYTE>& block) {
    DWORD handle = 0;
    // The handle out-parameter is unused. A size of zero means there is no version resource or the
    // call failed.
    const DWORD size = api.size(path.c_str(), &handle);
    if (size == 0)
        return false;
    block.assign(size, 0);
    return api.info(path.c_str(), 0, size, block.data()) != FALSE;
}

bool QueryFixed(const VersionApi& api, const std::vector<BYTE>& block, VS_FIXEDFILEINFO& fixed) {
    void* data = nullptr;
    UINT length = 0;
    // The root query "\" yields the fixed part. A result shorter than VS_FIXEDFILEINFO is rejected
    // before the copy.
    if (!api.query(block.data(), L"\\", &data, &length) || !data || length < sizeof(fixed))
        return false;
    fixed = *static_cast<VS_FIXEDFILEINFO*>(data);
    return true;
}

}  // namespace

int PickTranslation(const DWORD* entries, size_t count, LANGID userLanguage) {
    if (!entries || count == 0)
        return -1;
    // An exact match wins first. For example, with entries {0x04B00409, 0x04B00804} and user
    // language 0x0C04 there is no exact match, but primary language 0x04 matches the second entry,
    // so the result is index 1.
    for (size_t i = 0; i < count; ++i)
        if (LOWORD(entries[i]) == userLanguage)
            return static_cast<int>(i);
    const WORD wanted[] = {PRIMARYLANGID(userLanguage), LANG_NEUTRAL, LANG_ENGLISH};
    for (WORD primary : wanted)
        for (size_t i = 0; i < count; ++i)
            if (PRIMARYLANGID(LOWORD(entries[i])) == primary)
                return static_cast<int>(i);
    // When nothing matches, the first entry is used, so a non-empty list always yields an index.
    return 0;
}

bool CFileVersionInfo::Read(const std::wstring& path) {
    VersionApi api;
    std::vector<BYTE> block;
    if (!api.ok() || !LoadVersionBlock(api, path, block) || !QueryFixed(api, block, m_fixed))
        return false;

    void* data = nullptr;
    UINT length = 0;
    if (!api.query(block.data(), L"\\VarFileInfo\\Translation", &data, &length) || !data)
        return true;  // a fixed part without strings still counts
    const auto* entries = static_cast<const DWORD*>(data);
    // The length is in bytes, and the division drops a trailing partial entry.
    const int pick = PickTranslation(entries, length / sizeof(DWORD), ::GetUserDefaultLangID());
    if (pick < 0)
        return true;

    static const wchar_t* const kNames[FieldCount] = {
        L"CompanyName",    L"FileDescription",  L"FileVersion",  L"InternalName",
        L"LegalCopyright", L"OriginalFileName", L"ProductName",  L"ProductVersion",
        L"Comments",       L"LegalTrademarks",  L"PrivateBuild", L"SpecialBuild"};
    for (int field = 0; field < FieldCount; ++field) {
        // The key is language then code page, four hex digits each: entry 0x04B00409 gives
        // \StringFileInfo\040904B0\CompanyName.
        const std::wstring query =
            torva::FormatText(L"\\StringFileInfo\\%04X%04X\\%ls", LOWORD(entries[pick]),
                              HIWORD(entries[pick]), kNames[field]);
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (api.query(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &chars) && text)
            m_strings[field].assign(text, wcsnlen(text, chars));
    }
    return true;
}

bool GetFileVersionMs(const std::wstring& path, DWORD& ms, DWORD& ls) {
    VersionApi api;
    std::vector<BYTE> block;
    VS_FIXEDFILEINFO fixed{};
    if (!api.ok() || !LoadVersionBlock(api, path, block) || !QueryFixed(api, block, fixed))
        return false;
    ms = fixed.dwFileVersionMS;
    ls = fixed.dwFileVersionLS;
    return true;
}

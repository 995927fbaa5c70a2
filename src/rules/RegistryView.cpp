/*
 * Maps short root names to predefined registry keys and runs a registry query in one or two views,
 * so each registry leaf makes the same choice.
 */
#include "rules/RegistryView.h"

#include "base/StringConv.h"

HKEY RegistryRootFromName(std::wstring_view name) {
    struct Root {
        const wchar_t* name;
        HKEY key;
    };
    // Only the four-letter short forms are known; a full name such as HKEY_LOCAL_MACHINE gives
    // null.
    static const Root kRoots[] = {
        {L"hkcr", HKEY_CLASSES_ROOT},
        {L"hkcu", HKEY_CURRENT_USER},
        {L"hklm", HKEY_LOCAL_MACHINE},
        {L"hkus", HKEY_USERS},
    };
    for (const Root& root : kRoots) {
        if (torva::EqualsNoCase(name, root.name))
            return root.key;
    }
    return nullptr;
}

bool QueryRegistryViews(bool wow, int32_t wow64, const std::function<bool(REGSAM)>& query) {
    if (wow && wow64 == 0 && query(KEY_READ | KEY_WOW64_64KEY))
        return true;
    // Whatever this last query returns is the result, even after a failed 64-bit attempt.
    return query(wow ? (KEY_READ | KEY_WOW64_32KEY) : KEY_READ);
}

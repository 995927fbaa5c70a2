#pragma once
// The version resource of a file.

#include <windows.h>

#include <string>

class CFileVersionInfo {
public:
    enum Field {
        CompanyName,
        FileDescription,
        FileVersion,
        InternalName,
        LegalCopyright,
        OriginalFileName,
        ProductName,
        ProductVersion,
        Comments,
        LegalTrademarks,
        PrivateBuild,
        SpecialBuild,
        FieldCount
    };
    bool Read(const std::wstring& path);  // true when the file has a version resource
    const VS_FIXEDFILEINFO& Fixed() const { return m_fixed; }
    const std::wstring& Get(Field field) const { return m_strings[field]; }

private:
    VS_FIXEDFILEINFO m_fixed{};
    std::wstring m_strings[FieldCount];
};

bool GetFileVersionMs(const std::wstring& path, DWORD& ms, DWORD& ls);

// Which translation of "\VarFileInfo\Translation" to read strings from: the
// user's language, else its primary language, neutral, English, else the first.
// Each entry is LOWORD language, HIWORD code page. Returns an index, -1 for none.
int PickTranslation(const DWORD* entries, size_t count, LANGID userLanguage);

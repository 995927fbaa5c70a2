#pragma once
// The string table (resource "xml" 10002): texts by integer id, and the
// %strN% substitution of layout texts.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr UINT kVxStringResourceId = 10002;

class VxString {
public:
    static VxString& Instance();
    // Replaces the process-wide table (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxString> table);

    // Clears the table and loads resource "xml" `id`; true when a document was read.
    bool LoadStrings(UINT id = kVxStringResourceId);
    // Adds the `s` entries of string documents (root `string`), first
    // definition of an id winning; true when at least one document was read.
    bool LoadDocuments(const std::vector<std::string>& documents);
    void Clear();

    // The text of `id`; null when the table has no such id.
    const wchar_t* GetString(int id) const;
    // Run-time texts (ids such as 10003 that the program fills itself).
    void SetString(int id, const std::wstring& text);

    // Replaces every "%strN%" token by string N (nothing when the table lacks
    // N). A token with N <= 0 or without its closing '%' ends substitution
    // and the rest stays as written.
    std::wstring Substitute(std::wstring_view text) const;

private:
    std::unordered_map<int, std::wstring> m_strings;
};

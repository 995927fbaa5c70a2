#pragma once
// The main window's reader of its raw command line: "/key", "-key",
// "/key:value" and "/key:"quoted value"", scanned as the entry scans it
// (base/RunIdentity.h), quoted stretches between keys skipped. Keys are kept
// lower-cased, so lookups ignore case; the first occurrence of a key wins.

#include <map>
#include <string>

class CCmdLineParser {
public:
    explicit CCmdLineParser(const wchar_t* commandLine);

    // The whole raw line as received; the elevated relaunch reuses it.
    const std::wstring& GetCommandLine() const { return m_strCommandLine; }

    bool HasKey(const std::wstring& key) const;
    // The value of `key`, or null when the key is absent.
    const std::wstring* GetValue(const std::wstring& key) const;
    // The number of an option key: its leading integer, 0 for an empty value;
    // `fallback` when the key is absent.
    int GetNumber(const std::wstring& key, int fallback) const;

private:
    void Parse();
    void Add(const std::wstring& key, const std::wstring& value);

    std::wstring m_strCommandLine;
    std::map<std::wstring, std::wstring> m_mapValues;
};

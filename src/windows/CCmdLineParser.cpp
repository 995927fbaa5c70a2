/*
 * Turns a raw command line into a map from lower-cased key to value once, at construction, and
 * answers lookups against that map; a null line is taken as empty.
 */
#include "windows/CCmdLineParser.h"

#include "base/RunIdentity.h"
#include "base/StringConv.h"

CCmdLineParser::CCmdLineParser(const wchar_t* commandLine)
    : m_strCommandLine(commandLine ? commandLine : L"") {
    Parse();
}

void CCmdLineParser::Add(const std::wstring& key, const std::wstring& value) {
    if (key.empty())
        return;
    // For example, "/Mode:a /MODE:b" leaves mode=a, and keys with no name are dropped above.
    m_mapValues.emplace(torva::ToLowerAscii(key), value);  // emplace keeps the first
}

void CCmdLineParser::Parse() {
    // The entry's scan: both readers agree on where quotes open and close.
    for (const torva::StartupArg& arg : torva::ScanStartupArgs(m_strCommandLine))
        Add(arg.strKey, arg.strValue);
}

bool CCmdLineParser::HasKey(const std::wstring& key) const {
    return m_mapValues.count(torva::ToLowerAscii(key)) != 0;
}

const std::wstring* CCmdLineParser::GetValue(const std::wstring& key) const {
    const auto it = m_mapValues.find(torva::ToLowerAscii(key));
    return it == m_mapValues.end() ? nullptr : &it->second;
}

int CCmdLineParser::GetNumber(const std::wstring& key, int fallback) const {
    const std::wstring* value = GetValue(key);
    if (!value)
        return fallback;
    // A bare "/associate" gives 0, not the fallback, so a key that is present always overrides the
    // caller's default.
    return value->empty() ? 0 : torva::LeadingInt(*value);
}

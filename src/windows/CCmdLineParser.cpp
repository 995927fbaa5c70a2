#include "windows/CCmdLineParser.h"

#include "base/StringConv.h"

CCmdLineParser::CCmdLineParser(const wchar_t* commandLine)
    : m_strCommandLine(commandLine ? commandLine : L"") {
    Parse();
}

void CCmdLineParser::Add(const std::wstring& key, const std::wstring& value) {
    if (key.empty())
        return;
    m_mapValues.emplace(torva::ToLowerAscii(key), value);  // emplace keeps the first
}

void CCmdLineParser::Parse() {
    const std::wstring& line = m_strCommandLine;
    size_t pos = 0;
    for (;;) {
        const size_t dash = line.find_first_of(L"-/", pos);
        if (dash == std::wstring::npos || dash + 1 >= line.size())
            return;
        const size_t keyStart = dash + 1;
        const size_t stop = line.find_first_of(L" :", keyStart);
        if (stop == std::wstring::npos) {
            Add(line.substr(keyStart), std::wstring());
            return;
        }
        const std::wstring key = line.substr(keyStart, stop - keyStart);
        if (line[stop] == L' ' || stop + 1 == line.size()) {
            Add(key, std::wstring());
            pos = stop + 1;
            continue;
        }
        size_t valueStart = stop + 1;
        wchar_t closing = L' ';
        if (line[valueStart] == L'"') {
            closing = L'"';
            ++valueStart;
        }
        const size_t valueEnd = line.find(closing, valueStart);
        if (valueEnd == std::wstring::npos) {
            Add(key, line.substr(valueStart));
            return;
        }
        Add(key, line.substr(valueStart, valueEnd - valueStart));
        pos = valueEnd + 1;
    }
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
    return value->empty() ? 0 : torva::LeadingInt(*value);
}

/*
 * Sends one install report and decides from the service's answer whether it was accepted.
 * SendReport has the report object build the message, posts it, and lets the report object turn
 * the answer bytes into text. It then parses that text into an AnswerTable with ParseAnswerText
 * and checks it with IsAnswerAccepted; any failing step gives kReportFailed. The trim helpers
 * serve the parser, which lower-cases section and entry names, so lookups must use lower-case
 * keys.
 */
#include "report/ReportUpload.h"

#include <cstdint>
#include <vector>

#include "base/StringConv.h"
#include "net/PostData.h"
#include "report/ReportCodes.h"

namespace {

constexpr size_t kMessageInitialCapacity = 1024;
constexpr int kResultAccepted = 1;
const wchar_t kWhiteSpace[] = L" \t\r\n\v\f";

// Cuts the given characters from both ends; an empty text, or one made only of those characters,
// gives an empty result.
std::wstring Trim(const std::wstring& text, const wchar_t* characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::wstring::npos)
        return {};
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::wstring TrimRight(const std::wstring& text, const wchar_t* characters) {
    const size_t last = text.find_last_not_of(characters);
    return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring TrimLeft(const std::wstring& text, const wchar_t* characters) {
    const size_t first = text.find_first_not_of(characters);
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

}  // namespace

// Reading starts at the first '[', so any text before it is ignored; each line, up to and
// including its line feed, is trimmed and blank lines are skipped.
bool ParseAnswerText(const std::wstring& text, AnswerTable& table) {
    size_t position = text.find(L'[');
    if (position == std::wstring::npos)
        return false;
    std::wstring section;
    for (;;) {
        const size_t lineFeed = text.find(L'\n', position);
        const bool last = lineFeed == std::wstring::npos;
        const size_t end = last ? text.size() : lineFeed + 1;
        std::wstring line = Trim(text.substr(position, end - position), kWhiteSpace);
        line = Trim(line, L" ");
        position = end;

        if (!line.empty()) {
            // A line is a section header only when it both starts with '[' and ends with ']'; e.g.
            // "[ Common ]" sets the section to "common".
            if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
                section = Trim(line.substr(1, line.size() - 2), L" ");
                if (section.empty())
                    return false;
                section = torva::ToLowerAscii(section);
            } else {
                const size_t equals = line.find(L'=');
                if (equals == std::wstring::npos)
                    return false;
                const std::wstring name = TrimRight(line.substr(0, equals), L" ");
                if (name.empty())
                    return false;
                // A repeated name in one section overwrites the earlier value; e.g. "Result = 1"
                // stores name "result" with value "1", since the line trim already removed
                // trailing spaces and this removes the leading ones.
                table[section][torva::ToLowerAscii(name)] = TrimLeft(line.substr(equals + 1), L" ");
            }
        }
        if (last)
            return true;
    }
}

bool IsAnswerAccepted(const AnswerTable& table) {
    const auto section = table.find(L"common");
    if (section == table.end())
        return false;
    const auto entry = section->second.find(L"result");
    // Only a value read as 1 counts as accepted; a missing section or entry counts as a refusal.
    return entry != section->second.end() && torva::LeadingInt(entry->second) == kResultAccepted;
}

int SendReport(KDirectTally::KInstallReport& report, const std::wstring& url) {
    std::vector<uint8_t> message;
    // The reservation only saves reallocations while the message grows; the final size is whatever
    // BuildMessage writes.
    message.reserve(kMessageInitialCapacity);
    if (report.BuildMessage(message) != KDirectTally::kReportOk)
        return KDirectTally::kReportFailed;

    // The HTTP status plays no part: the answer is judged by its bytes alone.
    std::vector<unsigned char> answer;
    // The return value of PostData is not read; whatever bytes end up in answer go on to
    // ReadResponse.
    PostData(url, message.data(), message.size(), kReportConnectTimeoutSec, kReportTotalTimeoutSec,
             answer);

    std::wstring text;
    if (!report.ReadResponse(answer, &text))
        return KDirectTally::kReportFailed;
    AnswerTable table;
    if (!ParseAnswerText(text, table))
        return KDirectTally::kReportFailed;
    return IsAnswerAccepted(table) ? KDirectTally::kReportOk : KDirectTally::kReportFailed;
}

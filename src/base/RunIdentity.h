#pragma once
// Which channel started this front end (company id, try number) and whether it
// runs silently. Set once at start-up before any other thread exists.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torva {

// Keys and values of the command line; keys compare case-sensitively.
using KStartupArgs = std::map<std::wstring, std::wstring>;

// Parses the raw command line (the part after the program name). nullopt for null.
std::optional<KStartupArgs> ParseStartupArgs(const wchar_t* commandLine);

// One key of a command line and its value, in the order the line gives them.
struct StartupArg {
    std::wstring strKey;
    std::wstring strValue;
};
// The one scan of a raw command line behind both readers (this one and the
// main window's): the same quotes open and close values and skipped stretches
// for both, so a line cannot show one of them keys the other does not see.
std::vector<StartupArg> ScanStartupArgs(const std::wstring& commandLine);
// True when the scan of `commandLine` ends inside quotes: text appended to it
// would be read as part of that quoted stretch, not as keys of its own.
bool EndsInsideQuotes(const std::wstring& commandLine);

struct RunIdentity {
    int nCompanyID = -1;
    int nTrynoID = -1;
    bool bSilent = false;
};

// The identity rules applied to a command line and an own file name (with
// extension, without folder); pure so the rules can be tested as a table.
RunIdentity ComputeRunIdentity(const wchar_t* commandLine, const std::wstring& ownFileName);

// Fills the process-wide identity from the command line and the own file name.
void ResolveRunIdentity(const wchar_t* commandLine);

const RunIdentity& GetRunIdentity();
bool IsSilent();
// Tests set an identity directly.
void SetRunIdentityForTest(const RunIdentity& identity);

}  // namespace torva

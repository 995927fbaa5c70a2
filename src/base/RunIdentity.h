#pragma once
// Which channel started this front end (company id, try number) and whether it
// runs silently. Set once at start-up before any other thread exists.

#include <map>
#include <optional>
#include <string>

namespace torva {

// Keys and values of the command line; keys compare case-sensitively.
using KStartupArgs = std::map<std::wstring, std::wstring>;

// Parses the raw command line (the part after the program name). nullopt for null.
std::optional<KStartupArgs> ParseStartupArgs(const wchar_t* commandLine);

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

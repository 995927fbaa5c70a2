#pragma once
// Carries a report message to the report service and judges its answer.

#include <map>
#include <string>

#include "report/KInstallReport.h"

// Time limits of one report upload.
constexpr long kReportConnectTimeoutSec = 10;
constexpr long kReportTotalTimeoutSec = 10;

// Section name -> (entry name -> value); names are stored in lower case.
using AnswerTable = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

// Parses the INI-style answer text. False on a text without '[', a section
// line with an empty name, or a line that is neither a section nor "name=value".
bool ParseAnswerText(const std::wstring& text, AnswerTable& table);

// True when section "common", entry "result" reads as the number 1.
bool IsAnswerAccepted(const AnswerTable& table);

// Builds, posts and checks one report: kReportOk when the service accepted it,
// else kReportFailed. No retry.
int SendReport(KDirectTally::KInstallReport& report, const std::wstring& url);

#pragma once
// Result codes of the report message builder and of the report upload.

#include <cstddef>

namespace KDirectTally {

constexpr int kReportOk = 0;       // message built / report accepted by the service
constexpr int kReportFailed = -1;  // no message could be built, or the report was not accepted

// Every message and every string field carries its length in a word.
constexpr size_t kMaxWordValue = 0xFFFF;

}  // namespace KDirectTally

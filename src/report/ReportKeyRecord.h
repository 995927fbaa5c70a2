#pragma once
// The process's one report key record: the shared key, the initialisation
// vector (the same bytes) and the key tag. Created on first use; every message
// takes a copy under the record's lock.

#include <cstdint>

namespace KDirectTally {

struct ReportKeyRecord {
    uint8_t key[16];
    uint8_t iv[16];
    uint32_t tag;
};

ReportKeyRecord CopyReportKeyRecord();

}  // namespace KDirectTally

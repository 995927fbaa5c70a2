/*
 * Builds the process's single key record on the first call and gives each caller its own copy;
 * creating it and copying it both happen under one mutex, so concurrent first calls make only one
 * record.
 */
#include "report/ReportKeyRecord.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "base/DeploySettings.h"

namespace KDirectTally {
namespace {

constexpr uint32_t kReportKeyTag = 0;

std::mutex g_keyLock;
std::unique_ptr<ReportKeyRecord> g_keyRecord;  // guarded by g_keyLock

}  // namespace

ReportKeyRecord CopyReportKeyRecord() {
    std::lock_guard<std::mutex> lock(g_keyLock);
    if (!g_keyRecord) {
        auto record = std::make_unique<ReportKeyRecord>();
        std::memcpy(record->key, deploy::ReportKey(), sizeof(record->key));
        // The initialisation vector is filled from the same deployment key bytes as the key.
        std::memcpy(record->iv, deploy::ReportKey(), sizeof(record->iv));
        record->tag = kReportKeyTag;
        g_keyRecord = std::move(record);
    }
    return *g_keyRecord;
}

}  // namespace KDirectTally

/*
 * Holds when the configured report code equals the code GetOsReportCode gives for the running
 * system.
 */
#include "rules/KOSVersionLeaf.h"

#include "base/OsVersion.h"

KOSVersionLeaf::KOSVersionLeaf(int32_t id, int32_t versionValue)
    : ICheckLeaf(id), m_nVersionValue(versionValue) {}

int32_t KOSVersionLeaf::Check() {
    return m_nVersionValue == GetOsReportCode() ? 1 : 0;
}

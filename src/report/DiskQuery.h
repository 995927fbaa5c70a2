#pragma once
// Model text of the machine's disks, asked of the drivers directly so that it
// does not depend on any setup database.

#include <string>

#include "report/IdentityText.h"

namespace torva {

// Tries, in order, SMART identify (read/write open), the SCSI miniport identify,
// the storage device property and SMART identify (open with full sharing). The
// first method under which a drive yields a serial number decides; the last
// drive that answered decides when none does (empty when no drive answered).
DiskIdentity QueryDiskIdentity();

}  // namespace torva

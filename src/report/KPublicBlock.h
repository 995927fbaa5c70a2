#pragma once
// The public block (type 4) that opens every report: machine uuid, program
// version and the time the report was made.

#include <string>

#include "report/KInstallSerialize.h"

namespace KDirectTally {

constexpr uint16_t kPublicBlockType = 4;

class KPublicBlock : public KInstallSerialize {
public:
    // Writes every field and finishes the block. Version parts are decimal texts
    // read with leading-digits semantics.
    void Fill(const std::wstring& uuid, const std::wstring& version1, const std::wstring& version2,
              const std::wstring& version3, const std::wstring& version4);
};

}  // namespace KDirectTally

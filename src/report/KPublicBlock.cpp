/*
 * Writes the public block's fields in their fixed order and finishes the block, so it is ready to
 * be added to a report.
 */
#include "report/KPublicBlock.h"

#include "base/Clock.h"
#include "base/StringConv.h"

namespace KDirectTally {
namespace {
// Fixed values the report service expects in the public block.
constexpr uint8_t kPublicProductKind = 7;
constexpr uint16_t kPublicReservedWord = 0;
constexpr uint32_t kPublicReservedDword = 0;
const wchar_t kPublicTrailerText[] = L"0";
}  // namespace

void KPublicBlock::Fill(const std::wstring& uuid, const std::wstring& version1,
                        const std::wstring& version2, const std::wstring& version3,
                        const std::wstring& version4) {
    SetBlockType(kPublicBlockType);
    uint8_t guid[16];
    // A uuid that is not exactly 32 upper-case hexadecimal digits is sent as 16 zero bytes.
    GuidFromText(uuid, guid);
    WriteGuid(guid);
    WriteDword(static_cast<uint32_t>(torva::LeadingInt(version1)));
    WriteDword(static_cast<uint32_t>(torva::LeadingInt(version2)));
    WriteDword(static_cast<uint32_t>(torva::LeadingInt(version3)));
    WriteDword(static_cast<uint32_t>(torva::LeadingInt(version4)));
    WriteByte(kPublicProductKind);
    WriteWord(kPublicReservedWord);
    WriteDword(kPublicReservedDword);
    WriteDword(static_cast<uint32_t>(torva::NowSeconds()));  // low 32 bits
    WriteDword(kPublicReservedDword);
    // Goes through WriteString, so it is sent masked, after a length word of 1.
    WriteString(kPublicTrailerText);
    Finish();
}

}  // namespace KDirectTally

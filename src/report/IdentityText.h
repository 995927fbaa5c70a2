#pragma once
// Text rules of the machine identity, kept apart from the hardware and registry
// access so that they can be checked with fixed inputs.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace torva {

// Serial number and model text of one disk, as an identify or property query gives them.
struct DiskIdentity {
    std::string strSerial;
    std::string strModel;
};

// ATA identify data is 256 little-endian words; each word holds two characters,
// high byte first. Words [firstWord, lastWord] are read, the text is cut at the
// first zero character and trailing white space is removed.
std::string DecodeIdentifyWords(const uint8_t* data, size_t size, int firstWord, int lastWord);

// Serial number (words 10 to 19) and model (words 27 to 46) of 512 bytes of identify data.
DiskIdentity ParseIdentifyData(const uint8_t* data, size_t size);

// A text of a storage device descriptor: read as hexadecimal pairs when every pair
// is a printable character, otherwise taken as it stands when all of it is
// printable, otherwise empty. Serial numbers have each character pair swapped.
// The result is trimmed of white space at both ends.
std::string DecodeDescriptorText(const std::string& raw, bool swapPairs);

// A descriptor serial number is taken when it starts with a letter or digit or
// has one at position 19; drives with other serials are passed over.
bool IsUsableDescriptorSerial(const std::string& serial);

// Processor component: EDX then EAX of CPUID leaf 1, "%08X%08X".
std::wstring FormatProcessorId(uint32_t edx, uint32_t eax);

// Network adapter component: "%02X" per returned byte.
std::wstring FormatHardwareAddress(const uint8_t* bytes, size_t size);

// Device path of a network adapter from its PNP device identifier.
std::wstring AdapterDevicePath(const std::wstring& pnpDeviceId);

// The text without any space characters.
std::wstring RemoveSpaces(const std::wstring& text);

// The five hardware components of the did, in digest order.
struct DidComponents {
    std::wstring strProcessor;
    std::wstring strDisk;
    std::wstring strMainboard;
    std::wstring strAdapter;
    std::wstring strSound;
};

// Applies the fallback texts, joins the components in the ANSI code page and
// returns the MD5 as 32 upper-case hexadecimal digits.
std::wstring ComposeDid(const DidComponents& components);

// The pieces of a new uuid.
struct UuidSource {
    long nRandom = 0;             // 0 to 32767
    const GUID* pGuid = nullptr;  // none when no GUID could be made
    SYSTEMTIME localTime{};
    std::string strComputerName;  // 8-bit form
    uint32_t dwFreeBytesLow = 0;  // free bytes on the system volume, low 32 bits
};

// GUID as "%08lX%04X%04x" and eight "%02X"; empty for the all-zero GUID.
std::string FormatUuidGuid(const GUID& guid);

// The concatenated text whose digest is the uuid.
std::string ComposeUuidText(const UuidSource& source);

// MD5 of ComposeUuidText as 32 lower-case hexadecimal digits.
std::wstring ComposeUuid(const UuidSource& source);

}  // namespace torva

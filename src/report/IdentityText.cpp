/*
 * Holds the pure text rules behind the machine identity. They decode ATA identify words and
 * storage descriptor texts into serial and model strings, format the processor, adapter and GUID
 * parts, and hash the joined components with MD5 into the did and the uuid. Character tests here
 * use fixed ASCII ranges rather than the current locale, so results do not change with locale
 * settings.
 */
#include "report/IdentityText.h"

#include <cstdio>
#include <cstring>

#include "base/StringConv.h"
#include "base/KMD5.h"

namespace torva {

namespace {

constexpr int kSerialFirstWord = 10;
constexpr int kSerialLastWord = 19;
constexpr int kModelFirstWord = 27;
constexpr int kModelLastWord = 46;
// The index that IsUsableDescriptorSerial checks when the first character is not a letter or
// digit.
constexpr size_t kSerialCheckPosition = 19;

constexpr const wchar_t* kNoProcessor = L"NONECPU";
constexpr const wchar_t* kNoDisk = L"NOHARDDISK";
constexpr const wchar_t* kNoMainboard = L"NOMAINBOARD";
constexpr const wchar_t* kNoAdapter = L"NOMAC";

// Locale-independent character classes (the C locale's).
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}
bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// White space counts as digit 0, so a pair such as '4 ' reads as 0x40. Any other non-hex character
// returns -1.
int HexValue(char c) {
    if (IsSpace(c))
        return 0;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string TrimTrailing(std::string text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    return text;
}

std::string Trim(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first])) ++first;
    return TrimTrailing(text.substr(first));
}

// Hexadecimal pairs into characters; false when the text is not made of
// complete pairs or one pair is not a printable character.
bool DecodeHexPairs(const std::string& raw, std::string& out) {
    // An odd length such as "414" fails at once, and the caller then falls back to the raw text.
    if (raw.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < raw.size(); i += 2) {
        const int high = HexValue(raw[i]);
        const int low = HexValue(raw[i + 1]);
        if (high < 0 || low < 0)
            return false;
        const char c = static_cast<char>(high * 16 + low);
        // For example, "4142" gives "AB", but "0A41" fails at the first pair because 0x0A is not
        // printable.
        if (!IsPrintable(c))
            return false;
        out.push_back(c);
    }
    return true;
}

std::wstring OrFallback(const std::wstring& text, const wchar_t* fallback) {
    return text.empty() ? std::wstring(fallback) : text;
}

}  // namespace

std::string DecodeIdentifyWords(const uint8_t* data, size_t size, int firstWord, int lastWord) {
    std::string text;
    if (!data || firstWord < 0 || lastWord < firstWord)
        return text;
    for (int word = firstWord; word <= lastWord; ++word) {
        const size_t at = static_cast<size_t>(word) * 2;
        // Stops once a word's second byte would lie beyond size, so short data yields a shorter
        // text instead of a read past the end.
        if (at + 1 >= size)
            break;
        text.push_back(static_cast<char>(data[at + 1]));
        text.push_back(static_cast<char>(data[at]));
    }
    // Text after the first zero byte is dropped, even when later words hold characters.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return TrimTrailing(text);
}

DiskIdentity ParseIdentifyData(const uint8_t* data, size_t size) {
    DiskIdentity id;
    id.strSerial = DecodeIdentifyWords(data, size, kSerialFirstWord, kSerialLastWord);
    id.strModel = DecodeIdentifyWords(data, size, kModelFirstWord, kModelLastWord);
    return id;
}

std::string DecodeDescriptorText(const std::string& raw, bool swapPairs) {
    std::string text;
    // When hex decoding fails, out may hold a partial result, so it is overwritten with the raw
    // text.
    if (!DecodeHexPairs(raw, text)) {
        text = raw;
        for (char c : text) {
            if (!IsPrintable(c)) {
                text.clear();
                break;
            }
        }
    }
    if (swapPairs) {
        // A last character without a partner stays where it is.
        for (size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
    }
    return Trim(text);
}

bool IsUsableDescriptorSerial(const std::string& serial) {
    if (serial.empty())
        return false;
    if (IsAlnum(serial[0]))
        return true;
    // For example, " 1234" fails, because its first character is a space and it is too short to
    // reach position 19.
    return serial.size() > kSerialCheckPosition && IsAlnum(serial[kSerialCheckPosition]);
}

std::wstring FormatProcessorId(uint32_t edx, uint32_t eax) {
    return torva::FormatText(L"%08X%08X", static_cast<unsigned>(edx), static_cast<unsigned>(eax));
}

std::wstring FormatHardwareAddress(const uint8_t* bytes, size_t size) {
    if (!bytes)
        return std::wstring();
    return AnsiToWide(HexUpper(bytes, size));
}

std::wstring AdapterDevicePath(const std::wstring& pnpDeviceId) {
    std::wstring name = pnpDeviceId;
    for (wchar_t& c : name) {
        if (c == L'\\')
            c = L'#';
    }
    return L"\\\\.\\" + name + L"#{ad498944-762f-11d0-8dcb-00c04fc3358c}";
}

std::wstring RemoveSpaces(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c != L' ')
            out.push_back(c);
    }
    return out;
}

std::wstring ComposeDid(const DidComponents& components) {
    std::string joined;
    // Empty components get their fallback text, except sound, which is joined as it is. For
    // example, all empty components give "NONECPUNOHARDDISKNOMAINBOARDNOMAC" as the digested text.
    joined += WideToAnsi(OrFallback(components.strProcessor, kNoProcessor));
    joined += WideToAnsi(OrFallback(components.strDisk, kNoDisk));
    joined += WideToAnsi(OrFallback(components.strMainboard, kNoMainboard));
    joined += WideToAnsi(OrFallback(components.strAdapter, kNoAdapter));
    joined += WideToAnsi(components.strSound);
    const KMD5::Digest digest = KMD5::DigestText(joined);
    return AnsiToWide(KMD5::ToUpperHex(digest.data()));
}

std::string FormatUuidGuid(const GUID& guid) {
    // The all-zero GUID gives an empty text, so it adds nothing to the uuid text.
    static const GUID kZero{};
    if (std::memcmp(&guid, &kZero, sizeof(GUID)) == 0)
        return std::string();
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%08lX%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string ComposeUuidText(const UuidSource& source) {
    char random[16] = {};
    // Zero-padded to five digits; for example, 42 becomes "00042".
    std::snprintf(random, sizeof(random), "%05ld", source.nRandom);

    const SYSTEMTIME& t = source.localTime;
    char time[40] = {};
    // The fields go in this fixed order, which is not calendar order: milliseconds, minute, day,
    // year, hour, second, month. Changing the order changes every uuid.
    std::snprintf(time, sizeof(time), "%03d%02d%02d%04d%02d%02d%02d", t.wMilliseconds, t.wMinute,
                  t.wDay, t.wYear, t.wHour, t.wSecond, t.wMonth);

    const KMD5::Digest nameDigest = KMD5::DigestText(source.strComputerName);

    char freeBytes[16] = {};
    // Only the low 32 bits are used, padded to ten digits.
    std::snprintf(freeBytes, sizeof(freeBytes), "%010lu",
                  static_cast<unsigned long>(source.dwFreeBytesLow));

    // The parts are joined as random, GUID (when given), time, lower-case name digest and free
    // bytes, and this order is part of the uuid.
    std::string text = random;
    if (source.pGuid)
        text += FormatUuidGuid(*source.pGuid);
    text += time;
    text += KMD5::ToLowerHex(nameDigest.data());
    text += freeBytes;
    return text;
}

std::wstring ComposeUuid(const UuidSource& source) {
    const KMD5::Digest digest = KMD5::DigestText(ComposeUuidText(source));
    return AnsiToWide(KMD5::ToLowerHex(digest.data()));
}

}  // namespace torva

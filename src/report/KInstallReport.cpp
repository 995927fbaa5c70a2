/*
 * Turns the container's finished blocks into one request message and checks the service's answer.
 * BuildMessage lays out the clear header, a table with one offset-and-size entry per block, the
 * block bytes and the padding, then encrypts everything after the header with the key record. Only
 * after that does it write the header fields and the checksum, because the checksum covers the
 * header from the version byte on. ReadResponse checks a reply's length word, version byte and
 * body checksum before it converts the body text.
 */
#include "report/KInstallReport.h"

#include <windows.h>
#include <openssl/aes.h>

#include <cstring>

#include "base/Crc32.h"
#include "report/ReportCodes.h"
#include "report/ReportKeyRecord.h"

namespace KDirectTally {
namespace {

// Request header layout.
constexpr size_t kRequestHeaderSize = 14;
// Header bytes: 0-1 total length, 2-5 checksum, 6 version, 7-10 key tag, 11 report class, 12-13
// block count.
constexpr size_t kOffsetTotalLength = 0;
constexpr size_t kOffsetChecksum = 2;
constexpr size_t kOffsetVersion = 6;
constexpr size_t kOffsetKeyTag = 7;
constexpr size_t kOffsetReportClass = 11;
constexpr size_t kOffsetBlockCount = 12;
// The checksum starts at the version byte, so the length word and the checksum itself are not
// covered by it.
constexpr size_t kChecksumStart = 6;
constexpr size_t kTableEntrySize = 8;
constexpr uint8_t kFormatVersion = 3;
constexpr size_t kCipherBlock = 16;
constexpr int kAesKeyBits = 128;

// Response header layout.
constexpr size_t kResponseHeaderSize = 7;
constexpr size_t kResponseMinSize = 8;  // a header with no body is not an answer
// Response header bytes: 0-1 total length, 2 version, 3-6 checksum of the body.
constexpr size_t kResponseOffsetVersion = 2;
constexpr size_t kResponseOffsetChecksum = 3;

// Little-endian, like every header field and table entry; only the low 16 bits of v are kept.
void PutWord(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutDword(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

uint32_t GetDword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::wstring ThreadAnsiToWide(const char* text, size_t size) {
    if (size == 0)
        return {};
    // Asks for the needed length first, then converts into a buffer of exactly that size; a failed
    // conversion gives empty text.
    const int count =
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(size), nullptr, 0);
    if (count <= 0)
        return {};
    std::wstring out(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(size), out.data(), count);
    return out;
}

}  // namespace

KInstallReport::~KInstallReport() = default;

void KInstallReport::AddBlock(std::unique_ptr<KInstallSerialize> block) {
    if (block)
        m_blocks.push_back(std::move(block));
}

int KInstallReport::BuildMessage(std::vector<uint8_t>& message) const {
    message.clear();
    const size_t count = m_blocks.size();
    if (count == 0 || count > kMaxWordValue)
        return kReportFailed;
    size_t plainSize = kRequestHeaderSize + kTableEntrySize * count;
    for (const auto& block : m_blocks) {
        if (!block->IsFinished() || !block->IsValid())
            return kReportFailed;
        plainSize += block->Size();
    }
    // Always 1 to 16 bytes, each holding the padding count. With two blocks of 50 and 33 bytes,
    // plainSize is 14 + 16 + 83 = 113 and the encrypted part is 99; 99 % 16 = 3, so 13 bytes of
    // value 13 follow. An already aligned part gets a whole block of 16.
    const size_t padding = kCipherBlock - (plainSize - kRequestHeaderSize) % kCipherBlock;
    // The total length is a word: a longer message would announce a wrong size.
    if (plainSize + padding > kMaxWordValue)
        return kReportFailed;

    message.reserve(plainSize + padding);
    // The header and table start zeroed and are filled in later. Table offsets count from the
    // start of the message, so the first block sits at 14 + 8 × count.
    message.assign(kRequestHeaderSize + kTableEntrySize * count, 0);
    for (size_t i = 0; i < count; ++i) {
        const KInstallSerialize& block = *m_blocks[i];
        const size_t offset = message.size();
        message.insert(message.end(), block.Bytes(), block.Bytes() + block.Size());
        uint8_t* entry = message.data() + kRequestHeaderSize + kTableEntrySize * i;
        PutDword(entry, static_cast<uint32_t>(offset));
        PutDword(entry + 4, static_cast<uint32_t>(block.Size()));
    }

    const ReportKeyRecord record = CopyReportKeyRecord();
    message.insert(message.end(), padding, static_cast<uint8_t>(padding));

    const size_t cipherSize = message.size() - kRequestHeaderSize;
    if (cipherSize % kCipherBlock != 0)
        return kReportFailed;
    AES_KEY aesKey;
    if (AES_set_encrypt_key(record.key, kAesKeyBits, &aesKey) != 0)
        return kReportFailed;
    uint8_t iv[kCipherBlock];
    std::memcpy(iv, record.iv, sizeof(iv));  // the cipher advances its copy
    uint8_t* region = message.data() + kRequestHeaderSize;
    // Encrypts in place; the first 14 bytes stay unencrypted.
    AES_cbc_encrypt(region, region, cipherSize, &aesKey, iv, AES_ENCRYPT);

    // The header fields are written after encryption and before the checksum, which reads them.
    uint8_t* header = message.data();
    PutWord(header + kOffsetTotalLength, static_cast<uint32_t>(message.size()));
    header[kOffsetVersion] = kFormatVersion;
    PutDword(header + kOffsetKeyTag, record.tag);
    header[kOffsetReportClass] = m_byReportClass;
    PutWord(header + kOffsetBlockCount, static_cast<uint32_t>(count));

    // The checksum runs from the version byte to the end of the message and then continues over
    // the key bytes, so a message checked with a different key does not match.
    uint32_t crc = Crc32(0, header + kChecksumStart, message.size() - kChecksumStart);
    crc = Crc32(crc, record.key, sizeof(record.key));
    PutDword(header + kOffsetChecksum, crc);
    return kReportOk;
}

bool KInstallReport::ReadResponse(const std::vector<uint8_t>& received, std::wstring* body) {
    if (received.size() < kResponseMinSize)
        return false;
    const uint8_t* p = received.data();
    // Unlike the request checksum, the response checksum covers only the body after the 7-byte
    // header.
    const uint32_t crc = Crc32(0, p + kResponseHeaderSize, received.size() - kResponseHeaderSize);
    // The length word must equal the received size. This also keeps the size below 65536, so it
    // fits the int that the conversion takes.
    if (crc != GetDword(p + kResponseOffsetChecksum) || GetWord(p) != received.size() ||
        p[kResponseOffsetVersion] != kFormatVersion)
        return false;
    const char* text = reinterpret_cast<const char*>(p + kResponseHeaderSize);
    const size_t available = received.size() - kResponseHeaderSize;
    // The body is text up to its first zero byte, or all of it when there is none; m_strResponse
    // changes only when the message is accepted.
    const void* zero = std::memchr(text, 0, available);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : available;
    m_strResponse = ThreadAnsiToWide(text, length);
    if (body)
        *body = m_strResponse;
    return true;
}

}  // namespace KDirectTally

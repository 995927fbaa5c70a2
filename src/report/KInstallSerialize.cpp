/*
 * Collects a block's fields as little-endian bytes in m_values, and at Finish puts the block type
 * in front of them to form the bytes a report sends. Each string carries a word byte count and a
 * masked UTF-8 body. A string too long for its word is not written at all; instead the whole block
 * is marked invalid.
 */
#include "report/KInstallSerialize.h"

#include "base/DeploySettings.h"
#include "base/StringConv.h"
#include "report/ReportCodes.h"

namespace KDirectTally {
namespace {

constexpr size_t kInitialCapacity = 1024;
constexpr size_t kCapacityStep = 1024;
constexpr uint16_t kGuidSize = 16;

void PutLittleEndian(uint8_t* out, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

int HexDigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;  // lower case counts as malformed too
}

}  // namespace

KInstallSerialize::KInstallSerialize() : m_nCapacity(kInitialCapacity) {
    m_values.reserve(kInitialCapacity);
}

void KInstallSerialize::Append(const void* bytes, size_t count) {
    // Growth is decided by m_nCapacity, not by the vector's own capacity. With capacity 1024 and
    // 1020 bytes written, an 8-byte append makes it 1024 + 8 + 1024 = 2056.
    if (m_values.size() + count > m_nCapacity) {
        m_nCapacity = m_nCapacity + count + kCapacityStep;
        m_values.reserve(m_nCapacity);
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_values.insert(m_values.end(), p, p + count);
}

void KInstallSerialize::WriteByte(uint8_t value) {
    Append(&value, 1);
}

void KInstallSerialize::WriteWord(uint16_t value) {
    uint8_t bytes[2];
    PutLittleEndian(bytes, value, sizeof(bytes));
    Append(bytes, sizeof(bytes));
}

void KInstallSerialize::WriteDword(uint32_t value) {
    uint8_t bytes[4];
    PutLittleEndian(bytes, value, sizeof(bytes));
    Append(bytes, sizeof(bytes));
}

void KInstallSerialize::WriteQword(uint64_t value) {
    uint8_t bytes[8];
    PutLittleEndian(bytes, value, sizeof(bytes));
    Append(bytes, sizeof(bytes));
}

void KInstallSerialize::WriteString(const std::wstring& text) {
    std::string utf8 = torva::WideToUtf8(text);
    if (utf8.size() > kMaxWordValue) {
        // A wrapped length would desynchronise every later field; refuse the block.
        m_bValid = false;
        return;
    }
    // The length word counts UTF-8 bytes. The XOR leaves that count unchanged, and the length word
    // itself is not masked.
    const uint8_t mask = deploy::StringMask();
    for (char& c : utf8) c = static_cast<char>(static_cast<uint8_t>(c) ^ mask);
    WriteWord(static_cast<uint16_t>(utf8.size()));
    Append(utf8.data(), utf8.size());
}

void KInstallSerialize::WriteGuid(const uint8_t bytes[16]) {
    WriteWord(kGuidSize);
    Append(bytes, kGuidSize);
}

void KInstallSerialize::Finish() {
    // The block is rebuilt from scratch each time, so values written after a Finish appear only
    // when Finish is called again.
    m_block.clear();
    m_block.reserve(2 + m_values.size());
    m_block.push_back(static_cast<uint8_t>(m_wBlockType));
    m_block.push_back(static_cast<uint8_t>(m_wBlockType >> 8));
    m_block.insert(m_block.end(), m_values.begin(), m_values.end());
    m_bFinished = true;
}

void GuidFromText(const std::wstring& text, uint8_t out[16]) {
    for (size_t i = 0; i < kGuidSize; ++i) out[i] = 0;
    // out is zeroed first and filled only after all 32 digits parse, so a bad digit anywhere
    // leaves all 16 bytes zero. For example, "0A" as the first pair gives 0x0A as byte 0.
    if (text.size() != 2u * kGuidSize)
        return;
    uint8_t parsed[kGuidSize];
    for (size_t k = 0; k < kGuidSize; ++k) {
        const int high = HexDigitValue(text[2 * k]);
        const int low = HexDigitValue(text[2 * k + 1]);
        if (high < 0 || low < 0)
            return;
        parsed[k] = static_cast<uint8_t>(high << 4 | low);
    }
    for (size_t i = 0; i < kGuidSize; ++i) out[i] = parsed[i];
}

}  // namespace KDirectTally

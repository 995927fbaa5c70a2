#pragma once
// One block of a report message: a typed, flat sequence of little-endian
// integers and length-prefixed strings with no names or tags.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KDirectTally {

class KInstallSerialize {
public:
    KInstallSerialize();
    virtual ~KInstallSerialize() = default;
    KInstallSerialize(const KInstallSerialize&) = delete;
    KInstallSerialize& operator=(const KInstallSerialize&) = delete;

    void SetBlockType(uint16_t type) { m_wBlockType = type; }
    uint16_t BlockType() const { return m_wBlockType; }

    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDword(uint32_t value);
    void WriteQword(uint64_t value);
    // UTF-8 of the text, every byte XOR-ed with the string mask, after a word length.
    void WriteString(const std::wstring& text);
    // The word 16, then the 16 bytes.
    void WriteGuid(const uint8_t bytes[16]);

    // Builds the block: the word block type, then the written values.
    void Finish();

    bool IsFinished() const { return m_bFinished; }
    // False once a field could not be represented (a string longer than a word can
    // count); such a block must not be sent.
    bool IsValid() const { return m_bValid; }
    const uint8_t* Bytes() const { return m_block.data(); }
    size_t Size() const { return m_block.size(); }
    size_t ValueCapacity() const { return m_nCapacity; }

private:
    void Append(const void* bytes, size_t count);

    uint16_t m_wBlockType = 0;
    std::vector<uint8_t> m_values;
    size_t m_nCapacity = 0;  // grows by what is needed plus 1024, tracked explicitly
    std::vector<uint8_t> m_block;
    bool m_bFinished = false;
    bool m_bValid = true;
};

// A 32-character upper-case hexadecimal text as 16 bytes; anything else gives 16 zero bytes.
void GuidFromText(const std::wstring& text, uint8_t out[16]);

}  // namespace KDirectTally

/*
 * Builds and reads the byte frames of the city lookup. A request is a zeroed fixed-size buffer
 * whose body holds the id and is XOR-scrambled with the key. A header carrying the total length
 * and the CRC-32 of the scrambled body comes before it. A reply is checked by the CRC of
 * everything after its header, then descrambled and cut at its first zero byte.
 */
#include "rules/CityProtocol.h"

#include <algorithm>
#include <cstring>

#include "base/StringConv.h"
#include "base/Crc32.h"

namespace {

// Little-endian, low byte first; e.g. 28 is written as 0x1C, 0x00.
void PutLe16(unsigned char* out, uint16_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetLe32(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

bool IsErrorReply(const std::wstring& text) {
    // "1#" and "2#": the service could not place the machine or refused the request.
    return text.size() >= 2 && (text[0] == L'1' || text[0] == L'2') && text[1] == L'#';
}

}  // namespace

void ScrambleCityBytes(unsigned char* bytes, size_t size, const uint8_t* key) {
    // The key index wraps every kCityKeySize bytes, so the key buffer must hold at least that many
    // bytes.
    for (size_t i = 0; i < size; ++i) bytes[i] ^= key[i % kCityKeySize];
}

std::vector<unsigned char> BuildCityRequest(const std::string& idAnsi, const uint8_t* key) {
    std::vector<unsigned char> request(kCityRequestSize, 0);
    unsigned char* body = request.data() + kCityHeaderSize;
    // An id longer than kCityIdBytes is cut off; a shorter one leaves the rest of the zeroed field
    // as it is.
    std::memcpy(body + kCityIdOffset, idAnsi.data(), std::min(idAnsi.size(), kCityIdBytes));
    ScrambleCityBytes(body, kCityBodySize, key);
    PutLe16(request.data(), static_cast<uint16_t>(kCityRequestSize));
    // The CRC covers the body after scrambling, so it can be checked before descrambling.
    PutLe32(request.data() + kCityCrcOffset, Crc32(0, body, kCityBodySize));
    return request;
}

bool ParseCityReply(const std::vector<unsigned char>& reply, const uint8_t* key,
                    std::wstring& text) {
    text.clear();
    // A reply must carry at least one payload byte after the header; an empty reply stops here.
    if (reply.size() <= kCityHeaderSize)
        return false;
    const unsigned char* payload = reply.data() + kCityHeaderSize;
    const size_t payloadSize = reply.size() - kCityHeaderSize;
    // The reply's length field is not read; the CRC is taken over every byte after the header.
    if (Crc32(0, payload, payloadSize) != GetLe32(reply.data() + kCityCrcOffset))
        return false;

    std::vector<unsigned char> plain(payload, payload + payloadSize);
    // Scrambling again with the same key restores the plain bytes.
    ScrambleCityBytes(plain.data(), plain.size(), key);
    // The reply is a C string: a zero byte ends it.
    const size_t length = std::find(plain.begin(), plain.end(), 0) - plain.begin();
    std::wstring decoded =
        torva::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(plain.data()), length));
    if (IsErrorReply(decoded))
        return false;
    text.swap(decoded);
    return true;
}

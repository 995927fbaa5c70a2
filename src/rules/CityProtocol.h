#pragma once
// Byte layout of the city lookup exchange: a fixed 28-byte request and a reply
// of any length, both scrambled with the 16-byte city key and guarded by CRC-32.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kCityRequestSize = 28;  // whole request, header included
constexpr size_t kCityHeaderSize = 6;    // 2-byte length + 4-byte CRC-32
constexpr size_t kCityBodySize = kCityRequestSize - kCityHeaderSize;
constexpr size_t kCityIdOffset = 2;  // in the body, after two zero bytes
constexpr size_t kCityIdBytes = 16;
constexpr size_t kCityKeySize = 16;
constexpr size_t kCityCrcOffset = 2;

// XOR of byte i with key[i mod 16]; applying it twice restores the bytes.
void ScrambleCityBytes(unsigned char* bytes, size_t size, const uint8_t* key);

// The request for `idAnsi` (its first 16 bytes, zero padded when shorter).
std::vector<unsigned char> BuildCityRequest(const std::string& idAnsi, const uint8_t* key);

// Checks and descrambles a reply. True when it is long enough, its CRC-32
// matches and its text is not an error ("1#", "2#"); `text` is then the reply
// text up to its first zero byte, converted from UTF-8.
bool ParseCityReply(const std::vector<unsigned char>& reply, const uint8_t* key,
                    std::wstring& text);

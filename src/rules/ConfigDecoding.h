#pragma once
// Decoding of the configuration body: Base64 text, then RSA public-key
// blocks with type-1 padding, into the document text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RsaPublic;

// Standard alphabet with "=" padding. Nothing (an empty string) when the
// length is below 4 or not a multiple of 4, or when a character is outside the
// alphabet or "=" stands anywhere but at the end.
std::string Base64Decode(std::string_view text);

// The data of one padded block: 0x00, 0x01, at least eight 0xFF, 0x00, data.
// False when the block does not have that form.
bool UnpadType1(const uint8_t* block, size_t size, std::string& data);

// Runs every block through the public-key operation and unpads it. Nothing
// when the input is not a whole, non-zero number of blocks. A block that
// fails stops the work; the data of the blocks before it stand.
std::string DecryptBlocks(std::string_view cipher, const RsaPublic& key);

// Base64 and blocks together: the document text, empty when nothing decoded.
std::string DecodeConfigBody(std::string_view body, const RsaPublic& key);

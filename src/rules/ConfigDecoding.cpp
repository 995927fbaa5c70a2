/*
 * Turns the fetched configuration body into document text. Base64Decode gives the cipher bytes,
 * DecryptBlocks runs each key-sized block through the public-key operation and UnpadType1 strips
 * its padding. The data of consecutive blocks are joined in order.
 */
#include "rules/ConfigDecoding.h"

#include <vector>

#include "rules/RsaPublic.h"

namespace {

constexpr size_t kMinPadding = 8;

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string Base64Decode(std::string_view text) {
    const size_t size = text.size();
    if (size < 4 || size % 4 != 0)
        return {};
    size_t pads = 0;
    // Padding is counted only in the last two characters; e.g. "QQ==" has two pads.
    if (text[size - 1] == '=')
        ++pads;
    if (text[size - 2] == '=')
        ++pads;
    std::string out;
    out.reserve(size / 4 * 3);
    for (size_t group = 0; group < size; group += 4) {
        const bool last = group + 4 == size;
        uint32_t bits = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[group + k];
            int value = Base64Value(c);
            if (value < 0) {
                // "=" only as the last one or two characters of the text.
                if (c != '=' || !last || k < 4 - pads)
                    return {};
                value = 0;
            }
            // Four 6-bit values fill 24 bits; e.g. "TWFu" gives 0x4D616E, written as the three
            // bytes 'M', 'a', 'n'.
            bits = (bits << 6) | static_cast<uint32_t>(value);
        }
        // The last group yields 3 - pads bytes; e.g. one byte for "QQ==".
        const size_t count = last ? 3 - pads : 3;
        for (size_t k = 0; k < count; ++k) out.push_back(static_cast<char>(bits >> (16 - 8 * k)));
    }
    return out;
}

bool UnpadType1(const uint8_t* block, size_t size, std::string& data) {
    // The block must hold the two marker bytes, at least kMinPadding 0xFF bytes and the zero
    // separator, so 11 bytes at the least.
    if (size < 3 + kMinPadding || block[0] != 0x00 || block[1] != 0x01)
        return false;
    size_t i = 2;
    while (i < size && block[i] == 0xFF) ++i;
    // Fails when fewer than eight 0xFF bytes came, the run reaches the end, or the byte after it
    // is not zero; the data is empty when that zero is the last byte.
    if (i - 2 < kMinPadding || i >= size || block[i] != 0x00)
        return false;
    data.assign(reinterpret_cast<const char*>(block + i + 1), size - i - 1);
    return true;
}

std::string DecryptBlocks(std::string_view cipher, const RsaPublic& key) {
    const size_t block = key.BlockSize();
    if (block == 0 || cipher.empty() || cipher.size() % block != 0)
        return {};
    std::string out;
    std::vector<uint8_t> plain(block);
    std::string data;
    for (size_t offset = 0; offset < cipher.size(); offset += block) {
        const auto* in = reinterpret_cast<const uint8_t*>(cipher.data() + offset);
        // A failed block ends the loop but keeps out, so the data of the blocks before it are
        // returned.
        if (!key.Apply(in, plain.data()))
            break;
        if (!UnpadType1(plain.data(), block, data))
            break;
        out += data;
    }
    return out;
}

std::string DecodeConfigBody(std::string_view body, const RsaPublic& key) {
    return DecryptBlocks(Base64Decode(body), key);
}

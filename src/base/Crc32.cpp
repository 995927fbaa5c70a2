#include "base/Crc32.h"

#include <zlib.h>

uint32_t Crc32(uint32_t previous, const void* bytes, size_t length) {
    if (!bytes)
        return 0;
    // zlib takes lengths as uInt; feed very large inputs in pieces.
    auto crc = static_cast<uLong>(previous);
    auto* p = static_cast<const Bytef*>(bytes);
    while (length > 0) {
        const uInt piece = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = ::crc32(crc, p, piece);
        p += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

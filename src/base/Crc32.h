#pragma once
// CRC-32 of ISO-HDLC (zlib, PNG). Chaining: Crc32(Crc32(0, a), b) == Crc32(0, a+b).

#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t previous, const void* bytes, size_t length);

#pragma once
// The RSA public-key operation (m = c^e mod n) on big-endian byte blocks, small
// enough for the installer: the general big-number libraries would add
// megabytes to a program that only ever verifies a few hundred blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

class RsaPublic {
public:
    // Largest modulus handled: 4096 bits.
    static constexpr size_t kMaxWords = 128;

    // False when the key cannot be used: empty or even modulus, modulus not a
    // whole number of 32-bit words or above kMaxWords words, or exponent 0.
    bool Init(const uint8_t* modulus, size_t modulusSize, uint32_t exponent);

    // Block size in bytes (the modulus length); 0 before a successful Init.
    size_t BlockSize() const { return m_nBytes; }

    // out = in^e mod n for one block of BlockSize() bytes. False when the
    // block, read as a number, is not below the modulus.
    bool Apply(const uint8_t* in, uint8_t* out) const;

private:
    using Limbs = std::vector<uint32_t>;  // little-endian 32-bit words

    void MontMul(const uint32_t* a, const uint32_t* b, uint32_t* out) const;

    Limbs m_modulus;
    Limbs m_r2;                // R^2 mod n, R = 2^(32 * words)
    uint32_t m_dwInverse = 0;  // -n^-1 mod 2^32
    uint32_t m_dwExponent = 0;
    size_t m_nBytes = 0;
};

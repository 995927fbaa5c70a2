/*
 * Computes c^e mod n with Montgomery multiplication over little-endian 32-bit words. Init turns
 * the big-endian modulus into words, checks it, and precomputes -n^-1 mod 2^32 and R^2 mod n;
 * Apply and MontMul then rely on these values. Apply moves the input into Montgomery form by
 * multiplying with R^2, squares and multiplies left to right over the exponent's bits, and leaves
 * the form by multiplying with 1. Init resets the block size first, so a failed Init leaves Apply
 * refusing every block.
 */
#include "rules/RsaPublic.h"

namespace {

// a >= b over the same number of words.
bool NotBelow(const uint32_t* a, const uint32_t* b, size_t words) {
    // The comparison runs from the most significant word down, and the first word that differs
    // decides.
    for (size_t i = words; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] > b[i];
    }
    return true;
}

void SubtractInPlace(uint32_t* a, const uint32_t* b, size_t words) {
    uint64_t borrow = 0;
    for (size_t i = 0; i < words; ++i) {
        const uint64_t diff = uint64_t{a[i]} - b[i] - borrow;
        a[i] = static_cast<uint32_t>(diff);
        // A negative difference wraps to a value with its top bit set, and that bit becomes the
        // borrow into the next word.
        borrow = (diff >> 63) & 1;
    }
}

}  // namespace

bool RsaPublic::Init(const uint8_t* modulus, size_t modulusSize, uint32_t exponent) {
    m_nBytes = 0;
    if (!modulus || modulusSize == 0 || modulusSize % 4 != 0 || exponent == 0)
        return false;
    const size_t words = modulusSize / 4;
    if (words > kMaxWords)
        return false;
    m_modulus.assign(words, 0);
    // Byte 0 is the most significant. With 8 bytes, byte 0 has fromRight 7 and lands in word 1,
    // shifted by 24 bits.
    for (size_t i = 0; i < modulusSize; ++i) {
        const size_t fromRight = modulusSize - 1 - i;
        m_modulus[fromRight / 4] |= uint32_t{modulus[i]} << (8 * (fromRight % 4));
    }
    // Montgomery reduction needs an odd modulus above 1.
    if ((m_modulus[0] & 1) == 0)
        return false;
    bool aboveOne = m_modulus[0] > 1;
    for (size_t i = 1; i < words && !aboveOne; ++i) aboveOne = m_modulus[i] != 0;
    if (!aboveOne)
        return false;

    // Newton iteration for n^-1 mod 2^32; each step doubles the correct bits.
    uint32_t inverse = 1;
    // Starting from 1, which is correct mod 2 for an odd n, five steps give 2, 4, 8, 16 and then
    // 32 correct bits.
    for (int i = 0; i < 5; ++i) inverse *= 2 - m_modulus[0] * inverse;
    m_dwInverse = 0u - inverse;

    // R^2 mod n by doubling 1 a total of 2 * 32 * words times, reducing each time.
    m_r2.assign(words, 0);
    m_r2[0] = 1;
    // Each doubling stays below 2n, so one subtraction reduces it. After 64 * words doublings the
    // value is 2^(64 * words) mod n, which is R^2 mod n.
    for (size_t step = 0; step < 64 * words; ++step) {
        uint32_t carry = 0;
        for (size_t i = 0; i < words; ++i) {
            const uint32_t next = m_r2[i] >> 31;
            m_r2[i] = (m_r2[i] << 1) | carry;
            carry = next;
        }
        if (carry || NotBelow(m_r2.data(), m_modulus.data(), words))
            SubtractInPlace(m_r2.data(), m_modulus.data(), words);
    }
    m_dwExponent = exponent;
    m_nBytes = modulusSize;
    return true;
}

// out = a * b * R^-1 mod n (separated-operand-scanning form); a, b < n.
void RsaPublic::MontMul(const uint32_t* a, const uint32_t* b, uint32_t* out) const {
    const size_t words = m_modulus.size();
    const uint32_t* n = m_modulus.data();
    // Runs 18 times per block for the usual exponent: no heap work in here.
    uint32_t t[kMaxWords + 2] = {};
    for (size_t i = 0; i < words; ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < words; ++j) {
            const uint64_t sum = uint64_t{t[j]} + uint64_t{a[j]} * b[i] + carry;
            t[j] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        uint64_t sum = uint64_t{t[words]} + carry;
        t[words] = static_cast<uint32_t>(sum);
        t[words + 1] = static_cast<uint32_t>(sum >> 32);

        // The multiplier m makes t + m * n divisible by 2^32. The loop then adds m * n and shifts
        // the sum down one word, which drops that zero low word.
        const uint32_t m = t[0] * m_dwInverse;
        carry = (uint64_t{t[0]} + uint64_t{m} * n[0]) >> 32;
        for (size_t j = 1; j < words; ++j) {
            sum = uint64_t{t[j]} + uint64_t{m} * n[j] + carry;
            t[j - 1] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        sum = uint64_t{t[words]} + carry;
        t[words - 1] = static_cast<uint32_t>(sum);
        t[words] = t[words + 1] + static_cast<uint32_t>(sum >> 32);
    }
    // The accumulated value is below 2n, so one conditional subtraction brings it below n.
    if (t[words] != 0 || NotBelow(t, n, words))
        SubtractInPlace(t, n, words);
    for (size_t i = 0; i < words; ++i) out[i] = t[i];
}

bool RsaPublic::Apply(const uint8_t* in, uint8_t* out) const {
    if (m_nBytes == 0 || !in || !out)
        return false;
    const size_t words = m_modulus.size();
    Limbs x(words, 0);
    for (size_t i = 0; i < m_nBytes; ++i) {
        const size_t fromRight = m_nBytes - 1 - i;
        x[fromRight / 4] |= uint32_t{in[i]} << (8 * (fromRight % 4));
    }
    // A block not below the modulus is refused before any arithmetic.
    if (NotBelow(x.data(), m_modulus.data(), words))
        return false;

    Limbs xMont(words), acc(words);
    // The product with R^2 gives x * R mod n, the Montgomery form of x.
    MontMul(x.data(), m_r2.data(), xMont.data());
    acc = xMont;
    // Init refuses an exponent of 0, so some bit is set and this scan ends.
    int top = 31;
    while (!((m_dwExponent >> top) & 1)) --top;
    // For example, with e = 5 (binary 101), acc starts as x, bit 1 squares it to x^2, and bit 0
    // squares it to x^4 and multiplies by x to give x^5.
    for (int bit = top - 1; bit >= 0; --bit) {
        MontMul(acc.data(), acc.data(), acc.data());
        if ((m_dwExponent >> bit) & 1)
            MontMul(acc.data(), xMont.data(), acc.data());
    }
    Limbs one(words, 0);
    one[0] = 1;
    // Multiplying by 1 removes the factor R and leaves the plain result below n.
    MontMul(acc.data(), one.data(), acc.data());

    // The result goes out big-endian, the same width as the input block.
    for (size_t i = 0; i < m_nBytes; ++i) {
        const size_t fromRight = m_nBytes - 1 - i;
        out[i] = static_cast<uint8_t>(acc[fromRight / 4] >> (8 * (fromRight % 4)));
    }
    return true;
}

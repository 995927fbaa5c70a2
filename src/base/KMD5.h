#pragma once
// MD5 (RFC 1321) of files, bytes and texts, on OpenSSL's implementation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct MD5state_st;  // OpenSSL's MD5_CTX

class KMD5 {
public:
    using Digest = std::array<uint8_t, 16>;

    KMD5();
    ~KMD5();
    KMD5(const KMD5&) = delete;
    KMD5& operator=(const KMD5&) = delete;

    // Digest of the file's raw bytes; nullptr when the file cannot be opened or read.
    // The pointer stays valid until the next call on this object.
    const uint8_t* DigestFile(const std::wstring& path);

    // Digest of bytes that arrive in pieces: Start, any number of Update, then
    // Finish, whose pointer stays valid until the next call on this object.
    void Start();
    void Update(const void* bytes, size_t length);
    const uint8_t* Finish();

    static Digest DigestBytes(const void* bytes, size_t length);
    // Digest of the text's bytes without the terminating zero.
    static Digest DigestText(const std::string& text);

    static std::string ToUpperHex(const uint8_t* digest);  // "%02X" per byte
    static std::string ToLowerHex(const uint8_t* digest);  // "%02x" per byte

private:
    Digest m_digest{};
    std::unique_ptr<uint8_t[]> m_pBuffer;     // read buffer, made on first use
    std::unique_ptr<MD5state_st> m_pContext;  // of the digest in pieces, made by Start
};

// Upper-case hexadecimal MD5 of a file, empty when it cannot be read.
std::string Md5FileUpperHex(const std::wstring& path);

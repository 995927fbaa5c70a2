/*
 * Computes MD5 digests with OpenSSL, either in one call over bytes or text, or in pieces through a
 * heap-held context that Start creates and Finish discards. DigestFile runs the piecewise path
 * over a file, read in 256 KiB chunks into a reusable buffer.
 */
#include "base/KMD5.h"

#include <windows.h>
#include <openssl/md5.h>

#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace {
// The packet check reads whole packets of many megabytes: read in large pieces.
constexpr DWORD kReadSize = 256 * 1024;
}  // namespace

KMD5::KMD5() = default;
KMD5::~KMD5() = default;

const uint8_t* KMD5::DigestFile(const std::wstring& path) {
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return nullptr;
    // The buffer is made once and reused for later files on this object.
    if (!m_pBuffer)
        m_pBuffer.reset(new uint8_t[kReadSize]);
    Start();
    for (;;) {
        DWORD read = 0;
        // A failed read leaves the context live; the next Start reinitializes it.
        if (!::ReadFile(file.get(), m_pBuffer.get(), kReadSize, &read, nullptr))
            return nullptr;
        // A read of zero bytes on a synchronous handle marks the end of the file.
        if (read == 0)
            break;
        Update(m_pBuffer.get(), read);
    }
    return Finish();
}

void KMD5::Start() {
    if (!m_pContext)
        m_pContext.reset(new MD5_CTX);
    MD5_Init(m_pContext.get());
}

void KMD5::Update(const void* bytes, size_t length) {
    if (m_pContext && bytes && length)
        MD5_Update(m_pContext.get(), bytes, length);
}

const uint8_t* KMD5::Finish() {
    // Without a Start, or after an earlier Finish, there is no context and so no digest.
    if (!m_pContext)
        return nullptr;
    MD5_Final(m_digest.data(), m_pContext.get());
    // With the context gone, a later Update or Finish does nothing until Start runs again.
    m_pContext.reset();
    return m_digest.data();
}

KMD5::Digest KMD5::DigestBytes(const void* bytes, size_t length) {
    Digest digest{};
    MD5_CTX context;
    MD5_Init(&context);
    // Empty or null input still yields the digest of zero bytes.
    if (bytes && length)
        MD5_Update(&context, bytes, length);
    MD5_Final(digest.data(), &context);
    return digest;
}

KMD5::Digest KMD5::DigestText(const std::string& text) {
    return DigestBytes(text.data(), text.size());
}

std::string KMD5::ToUpperHex(const uint8_t* digest) {
    // 16 is the MD5 digest length, so the pointer must cover that many bytes.
    return torva::HexUpper(digest, 16);
}
std::string KMD5::ToLowerHex(const uint8_t* digest) {
    return torva::HexLower(digest, 16);
}

std::string Md5FileUpperHex(const std::wstring& path) {
    KMD5 md5;
    const uint8_t* digest = md5.DigestFile(path);
    return digest ? KMD5::ToUpperHex(digest) : std::string();
}

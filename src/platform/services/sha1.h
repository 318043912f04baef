#pragma once
// SHA-1, as the save file's key derivation needs it (HMAC inside PBKDF2): a streaming digest.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::crypto {

class Sha1 {
public:
    static constexpr size_t kDigestBytes = 20;
    static constexpr size_t kBlockBytes = 64;
    using Digest = std::array<unsigned char, kDigestBytes>;

    void Update(const unsigned char* data, size_t length);
    Digest Finish();  // the object must not be used afterwards

private:
    void Compress(const unsigned char* block);

    uint32_t state_[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    unsigned char pending_[kBlockBytes] = {};
    size_t pendingBytes_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace engine::crypto

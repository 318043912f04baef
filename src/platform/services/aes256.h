#pragma once
// The AES block cipher with a 256-bit key: one 16-byte block at a time, both directions.
#include <cstdint>

namespace engine::crypto {

class Aes256 {
public:
    static constexpr int kKeyBytes = 32;
    static constexpr int kBlockBytes = 16;

    explicit Aes256(const unsigned char* key);
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;

private:
    static constexpr int kRounds = 14;
    static constexpr int kWords = (kRounds + 1) * 4;
    uint32_t encryptKeys_[kWords];
    uint32_t decryptKeys_[kWords];
};

}  // namespace engine::crypto

/*
 * Makes transfer codes, normalises typed ones and encrypts content under them. Sealing hashes the
 * code into a key and stores nonce, ciphertext and tag together as hex; opening takes the same
 * layout apart. The key depends on the code's exact bytes, so typed text has to go through
 * NormalTransferCode before it can open anything. Failures while sealing throw, whereas malformed
 * hex or a wrong code makes opening return nothing.
 */
#include "transfer_code.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bolubo::leaderboard {
namespace {

// OpenSSL's default nonce length for GCM, which is why no call sets it; another size would need
// one in both directions.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Not the digest the code is looked up by: the label keeps the two apart.
std::array<unsigned char, 32> KeyFor(std::string_view code) {
    // Changing this label changes every key, and content sealed before could no longer be opened.
    const std::string input = "bolubo save transfer key:" + std::string(code);
    std::array<unsigned char, 32> key{};
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), key.data(), &length, EVP_sha256(), nullptr) != 1 || length != key.size())
        throw std::runtime_error("SHA-256 failed");
    return key;
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Accepts just what ToHex writes: upper-case digits are refused.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<unsigned char> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return out;
}

}  // namespace

std::string NewTransferCode() {
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so every
    // character is equally likely.
    constexpr unsigned kSize = kTransferCodeAlphabet.size();
    // With 31 characters this is 8 * 31 = 248, so bytes 248 to 255 are skipped. Taking them would
    // give the first eight characters nine chances in 256 and the others eight.
    constexpr unsigned kLimit = 256 / kSize * kSize;
    std::string code;
    while (code.size() < kTransferCodeLength) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("the random generator failed");
        for (unsigned char b : bytes)
            if (b < kLimit && code.size() < kTransferCodeLength) code.push_back(kTransferCodeAlphabet[b % kSize]);
    }
    return code;
}

std::optional<std::string> NormalTransferCode(std::string_view typed) {
    // Counts separators as well, so at most 40 bytes are looked at.
    if (typed.size() > 4 * kTransferCodeLength) return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        // Done before the lookup: "ab2-cd3 efgh" becomes "AB2CD3EFGH". An "o" becomes "O", which
        // is not in the alphabet, so the code is refused rather than corrected.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kTransferCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        code.push_back(c);
    }
    if (code.size() != kTransferCodeLength) return std::nullopt;
    return code;
}

std::string SealWithCode(std::string_view code, std::string_view content) {
    const auto key = KeyFor(code);
    // Nonce, ciphertext, tag: 5 bytes of content take 12 + 5 + 16 = 33 bytes, or 66 hex digits.
    std::vector<unsigned char> out(kNonceBytes + content.size() + kTagBytes);
    // Drawn anew for each call, because GCM loses its protection when a nonce repeats under one
    // key.
    if (RAND_bytes(out.data(), kNonceBytes) != 1) throw std::runtime_error("the random generator failed");
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, tail = 0;
    unsigned char* body = out.data() + kNonceBytes;
    // The order matters: the tag exists only after the final step. GCM does not pad, so the
    // ciphertext is as long as the content and the tag goes right behind it.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), body, &n, reinterpret_cast<const unsigned char*>(content.data()),
                          static_cast<int>(content.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + content.size()) != 1)
        throw std::runtime_error("sealing a save failed");
    return ToHex(out);
}

std::optional<std::string> OpenWithCode(std::string_view code, std::string_view sealed) {
    const auto bytes = FromHex(sealed);
    // Exactly 28 bytes is valid and means empty content; anything shorter would make the
    // subtraction below wrap around.
    if (!bytes || bytes->size() < kNonceBytes + kTagBytes) return std::nullopt;
    const auto key = KeyFor(code);
    const size_t size = bytes->size() - kNonceBytes - kTagBytes;
    std::string content(size, '\0');
    std::vector<unsigned char> tag(bytes->end() - kTagBytes, bytes->end());
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, tail = 0;
    // The tag must be set before the final step, which compares it. Until that succeeds the
    // decrypted bytes are unverified, so a failure discards them.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes->data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(content.data()), &n, bytes->data() + kNonceBytes,
                          static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(content.data()) + n, &tail) != 1)
        return std::nullopt;
    return content;
}

}  // namespace bolubo::leaderboard

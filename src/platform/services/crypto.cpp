/*
 * Provides PBKDF2, AES-256 in CBC mode and Base64 on top of the block cipher and SHA-1. Both CBC
 * directions check their sizes first, then chain blocks through a cipher object made for that
 * call. They add and remove no padding, so the data must already be whole blocks. PBKDF2 runs on
 * HmacSha1 and shares its last result between calls under a lock. Input that breaks a rule ends in
 * a std::runtime_error.
 */
#include "platform/crypto.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/services/aes256.h"
#include "platform/services/sha1.h"

namespace engine::crypto {
namespace {

constexpr size_t kBlock = Aes256::kBlockBytes;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The cipher and the chaining read fixed counts from raw pointers, so the sizes must be settled
// before them. Empty data passes and gives empty output.
void CheckCipherInput(const Bytes& key, const Bytes& iv, const Bytes& data) {
    if (key.size() != Aes256::kKeyBytes) throw std::runtime_error("AES-256 needs a 32-byte key");
    if (iv.size() != kBlock) throw std::runtime_error("AES-CBC needs a 16-byte initialisation vector");
    if (data.size() % kBlock != 0)
        throw std::runtime_error("the data length (" + std::to_string(data.size()) + " bytes) is not a multiple of the 16-byte block");
}

// HMAC-SHA1 with the key's inner and outer pads hashed once, as PBKDF2 calls it a thousand times.
class HmacSha1 {
public:
    explicit HmacSha1(std::string_view key) {
        unsigned char block[Sha1::kBlockBytes] = {};
        // A key longer than the hash block is replaced by its digest; a shorter one keeps the zero
        // bytes that fill the block.
        if (key.size() > Sha1::kBlockBytes) {
            Sha1 h;
            h.Update(reinterpret_cast<const unsigned char*>(key.data()), key.size());
            const auto d = h.Finish();
            std::memcpy(block, d.data(), d.size());
        } else {
            std::memcpy(block, key.data(), key.size());
        }
        unsigned char pad[Sha1::kBlockBytes];
        for (size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x36;
        inner_.Update(pad, sizeof pad);
        for (size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x5c;
        outer_.Update(pad, sizeof pad);
    }

    Sha1::Digest Mac(const unsigned char* data, size_t length) const {
        // Finishing works on copies, so the prepared states stay as they were and one object can
        // serve any number of messages.
        Sha1 inner = inner_, outer = outer_;
        inner.Update(data, length);
        const auto innerDigest = inner.Finish();
        outer.Update(innerDigest.data(), innerDigest.size());
        return outer.Finish();
    }

private:
    Sha1 inner_, outer_;
};

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// The cipher's tables are built by the compiler; nothing is left to load.
void Prepare() {}

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length) {
    if (iterations < 1) throw std::runtime_error("PBKDF2 needs at least one iteration");
    // Every save and load derives from the same password and salt; the last result is kept so
    // a save costs a cipher pass, not a thousand HMAC rounds, in the frame that makes it.
    static std::mutex lastLock;
    static std::string lastPassword, lastSalt;
    static int lastIterations = 0;
    static Bytes lastOut;
    // Held for the whole derivation, so a second caller with the same input waits and then finds
    // the result ready.
    std::lock_guard<std::mutex> hold(lastLock);
    // lastIterations starts at 0, which the check above rules out for a real call, so the first
    // call cannot match the empty statics.
    if (iterations == lastIterations && lastOut.size() == length && password == lastPassword && salt == lastSalt)
        return lastOut;
    const HmacSha1 mac(password);
    Bytes out;
    out.reserve(length);
    // Blocks are numbered from 1, and the number follows the salt as four bytes, highest first. A
    // length of 48 takes three 20-byte digests, the last cut to 8 bytes.
    for (uint32_t blockIndex = 1; out.size() < length; ++blockIndex) {
        std::string first(salt);
        for (int shift = 24; shift >= 0; shift -= 8) first.push_back(static_cast<char>(blockIndex >> shift));
        auto u = mac.Mac(reinterpret_cast<const unsigned char*>(first.data()), first.size());
        auto sum = u;
        // Starts at 1 because the MAC over salt and block number was already the first iteration.
        for (int i = 1; i < iterations; ++i) {
            u = mac.Mac(u.data(), u.size());
            for (size_t b = 0; b < sum.size(); ++b) sum[b] ^= u[b];
        }
        out.insert(out.end(), sum.begin(), sum.begin() + static_cast<long>(std::min(sum.size(), length - out.size())));
    }
    lastPassword.assign(password);
    lastSalt.assign(salt);
    lastIterations = iterations;
    lastOut = out;
    return out;
}

Bytes Aes256CbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& data) {
    CheckCipherInput(key, iv, data);
    const Aes256 aes(key.data());
    Bytes out(data.size());
    unsigned char chain[kBlock];
    std::memcpy(chain, iv.data(), kBlock);
    for (size_t at = 0; at < data.size(); at += kBlock) {
        // chain holds the previous ciphertext block, or the vector for the first one. It is then
        // encrypted in place, which EncryptBlock allows.
        for (size_t i = 0; i < kBlock; ++i) chain[i] ^= data[at + i];
        aes.EncryptBlock(chain, chain);
        std::memcpy(out.data() + at, chain, kBlock);
    }
    return out;
}

Bytes Aes256CbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& data) {
    CheckCipherInput(key, iv, data);
    const Aes256 aes(key.data());
    Bytes out(data.size());
    const unsigned char* previous = iv.data();
    for (size_t at = 0; at < data.size(); at += kBlock) {
        aes.DecryptBlock(data.data() + at, out.data() + at);
        for (size_t i = 0; i < kBlock; ++i) out[at + i] ^= previous[i];
        // Points into the input, not the output: the chain needs the ciphertext, and out holds
        // plaintext by now.
        previous = data.data() + at;
    }
    return out;
}

std::string Base64Encode(const Bytes& data) {
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes need 8.
    out.reserve(4 * ((data.size() + 2) / 3));
    for (size_t at = 0; at < data.size(); at += 3) {
        const size_t n = std::min<size_t>(3, data.size() - at);
        uint32_t group = uint32_t{data[at]} << 16;
        if (n > 1) group |= uint32_t{data[at + 1]} << 8;
        if (n > 2) group |= data[at + 2];
        // n bytes fill n + 1 characters and '=' fills the rest. The single byte 0x4D gives 19 and
        // 16, then padding: "TQ==".
        for (size_t i = 0; i < 4; ++i) out.push_back(i <= n ? kAlphabet[(group >> (18 - 6 * i)) & 63] : '=');
    }
    return out;
}

Bytes Base64Decode(std::string_view text) {
    // Whitespace is dropped first, so wrapped text is accepted. The length check and the offset in
    // the error below refer to the text without it.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.size() % 4 != 0) throw std::runtime_error("the text is not Base64: its length is not a multiple of 4");
    size_t padding = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (c == '=') {
            // Padding may stand only in the last two places; the next branch rejects a character
            // that follows it, as in "ab=c".
            if (i + 2 < clean.size()) throw std::runtime_error("the text is not Base64: padding inside the text");
            ++padding;
        } else if (padding > 0 || Base64Value(c) < 0) {
            throw std::runtime_error("the text is not Base64: invalid character at offset " + std::to_string(i));
        }
    }
    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t at = 0; at < clean.size(); at += 4) {
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i) group = group << 6 | static_cast<uint32_t>(clean[at + i] == '=' ? 0 : Base64Value(clean[at + i]));
        for (int i = 0; i < 3; ++i) out.push_back(static_cast<unsigned char>(group >> (16 - 8 * i)));
    }
    // Padding was decoded as zero bits, so each '=' left one surplus byte: "TQ==" gives three
    // bytes and keeps one. Empty text has no padding and stays empty.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace engine::crypto

#include "platform/crypto.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace engine::crypto {
namespace {

constexpr size_t kBlock = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Bytes RunCipher(const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt) {
    if (key.size() != 32) throw std::runtime_error("AES-256 needs a 32-byte key");
    if (iv.size() != kBlock) throw std::runtime_error("AES-CBC needs a 16-byte initialisation vector");
    if (data.size() % kBlock != 0)
        throw std::runtime_error("the data length (" + std::to_string(data.size()) + " bytes) is not a multiple of the 16-byte block");
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error("cannot create a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cannot initialise AES-256-CBC");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    Bytes out(data.size() + kBlock);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        throw std::runtime_error(encrypt ? "AES encryption failed" : "AES decryption failed");
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void Prepare() {
    const Bytes key(32, 0), iv(kBlock, 0), block(kBlock, 0);
    RunCipher(key, iv, block, true);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(block.data(), block.size(), digest, &size, EVP_sha1(), nullptr) != 1) throw std::runtime_error("SHA-1 is not available");
}

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length) {
    if (iterations < 1) throw std::runtime_error("PBKDF2 needs at least one iteration");
    // Every save and load derives from the same password and salt; the last result is kept so
    // a save costs a cipher pass, not a thousand HMAC rounds, in the frame that makes it.
    static std::mutex lastLock;
    static std::string lastPassword, lastSalt;
    static int lastIterations = 0;
    static Bytes lastOut;
    std::lock_guard<std::mutex> hold(lastLock);
    if (iterations == lastIterations && lastOut.size() == length && password == lastPassword && salt == lastSalt)
        return lastOut;
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        throw std::runtime_error("PBKDF2 key derivation failed");
    lastPassword.assign(password);
    lastSalt.assign(salt);
    lastIterations = iterations;
    lastOut = out;
    return out;
}

Bytes Aes256CbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& data) { return RunCipher(key, iv, data, true); }

Bytes Aes256CbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& data) { return RunCipher(key, iv, data, false); }

std::string Base64Encode(const Bytes& data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.size() % 4 != 0) throw std::runtime_error("the text is not Base64: its length is not a multiple of 4");
    size_t padding = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (c == '=') {
            if (i + 2 < clean.size()) throw std::runtime_error("the text is not Base64: padding inside the text");
            ++padding;
        } else if (padding > 0 || Base64Value(c) < 0) {
            throw std::runtime_error("the text is not Base64: invalid character at offset " + std::to_string(i));
        }
    }
    Bytes out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error("the text is not Base64");
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

}  // namespace engine::crypto

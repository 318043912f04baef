// The save file's cipher and key derivation are our own code: they must give what the standard
// vectors and the reference library give, bit for bit, or every stored save stops opening.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "platform/crypto.h"

namespace {

using engine::crypto::Bytes;

// Reads two digits per byte, so "0c60" becomes the bytes 0x0c and 0x60, and an empty string gives
// no bytes. Vectors should have an even number of digits: a lone last digit would be parsed as a
// byte of its own.
Bytes Hex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Takes one draw from the caller's generator per byte and keeps its low eight bits. The generator
// is passed by reference, so each call continues the sequence instead of repeating it.
Bytes Random(std::mt19937& rng, size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

// Copies by iterator range, so zero bytes among the random ones stay in the string and count
// towards its size.
std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Runs the same AES-256-CBC through OpenSSL, with encrypt choosing the direction. The data must be
// whole 16-byte blocks, because padding is off.
Bytes ReferenceCbc(const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    // With padding left on, OpenSSL would add a block when encrypting: 32 bytes would come out as
    // 48 and never equal our cipher's output.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size() + 16);
    int n = 0, tail = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    // Writes after the n bytes Update produced; the sum of both counts then trims the spare block
    // from the buffer.
    EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

// The cases also cover output lengths: 25 bytes need a second 20-byte SHA-1 block, and 16 bytes
// cut the first one short. The last case gives explicit lengths, 9 and 5, because its password and
// salt contain a zero byte that would end a plain literal early.
TEST(SaveCipher, Pbkdf2HmacSha1GivesTheStandardVectors) {
    const struct {
        std::string password, salt;
        int iterations;
        std::string derived;
    } cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, "3dd9f6e373395ee4ea7f7ca2e34d7c5ec6114032301f108abc"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    // Two hex digits make a byte, so 40 digits ask for 20 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(engine::crypto::Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.derived.size() / 2), Hex(c.derived)) << c.password;
}

TEST(SaveCipher, Aes256CbcGivesTheStandardVectors) {
    // One block under the counting key, with a zero chaining value; then four chained blocks.
    EXPECT_EQ(engine::crypto::Aes256CbcEncrypt(Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"), Bytes(16, 0),
                                               Hex("00112233445566778899aabbccddeeff")),
              Hex("8ea2b7ca516745bfeafc49904b496089"));
    const Bytes key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes cipher = Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                             "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    // Both sides are 64 bytes long, so equality also proves that no padding block is appended.
    EXPECT_EQ(engine::crypto::Aes256CbcEncrypt(key, iv, plain), cipher);
    EXPECT_EQ(engine::crypto::Aes256CbcDecrypt(key, iv, cipher), plain);
}

// Keys longer than the digest's block, lengths over several output blocks, empty and long data.
TEST(SaveCipher, MatchesTheReferenceLibraryOnRandomInput) {
    // The fixed seed replays the same input on each run, so a failing round can be reproduced.
    // Adding or moving a draw changes all the input after it.
    std::mt19937 rng(20261224);
    for (int round = 0; round < 40; ++round) {
        // Lengths run from 0 to 99; HMAC-SHA1 first hashes a key longer than 64 bytes, so both
        // paths get used.
        const std::string password = AsText(Random(rng, rng() % 100));
        const std::string salt = AsText(Random(rng, rng() % 40));
        // Starts at 1 because zero iterations are refused.
        const int iterations = 1 + static_cast<int>(rng() % 50);
        const size_t length = 1 + rng() % 70;
        Bytes expected(length);
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length), expected.data());
        EXPECT_EQ(engine::crypto::Pbkdf2HmacSha1(password, salt, iterations, length), expected) << "round " << round;

        // Zero to 19 whole blocks, so the length suits an unpadded cipher and may be empty.
        const Bytes key = Random(rng, 32), iv = Random(rng, 16), data = Random(rng, 16 * (rng() % 20));
        const Bytes sealed = engine::crypto::Aes256CbcEncrypt(key, iv, data);
        EXPECT_EQ(sealed, ReferenceCbc(key, iv, data, true)) << "round " << round;
        EXPECT_EQ(engine::crypto::Aes256CbcDecrypt(key, iv, sealed), data) << "round " << round;

        const Bytes bytes = Random(rng, rng() % 50);
        // Four characters for each started group of three bytes, plus the terminating zero
        // EVP_EncodeBlock writes: 4 bytes need 8 + 1. The returned length leaves that zero out, so
        // the resize drops it.
        std::string reference(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        reference.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(reference.data()), bytes.data(),
                                                             static_cast<int>(bytes.size()))));
        EXPECT_EQ(engine::crypto::Base64Encode(bytes), reference);
        EXPECT_EQ(engine::crypto::Base64Decode(reference), bytes);
    }
}

TEST(SaveCipher, RefusesKeysVectorsAndLengthsOfTheWrongSize) {
    // All three have valid sizes, so each call below breaks one rule only: a 16-byte key, an
    // 8-byte vector, 17 bytes of data, or zero iterations.
    const Bytes key(32, 1), iv(16, 2), block(16, 3);
    EXPECT_THROW(engine::crypto::Aes256CbcEncrypt(Bytes(16, 1), iv, block), std::runtime_error);
    EXPECT_THROW(engine::crypto::Aes256CbcDecrypt(key, Bytes(8, 2), block), std::runtime_error);
    EXPECT_THROW(engine::crypto::Aes256CbcEncrypt(key, iv, Bytes(17, 3)), std::runtime_error);
    EXPECT_THROW(engine::crypto::Pbkdf2HmacSha1("p", "s", 0, 20), std::runtime_error);
}

}  // namespace

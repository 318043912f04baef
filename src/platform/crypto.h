#pragma once
// The cryptography the save file needs: PBKDF2-HMAC-SHA1, AES-256-CBC without padding of its
// own, and Base64. Failures throw std::runtime_error with a readable message.
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<unsigned char>;

// Loads the digest and cipher implementations, which the library otherwise does on their first
// use (a few milliseconds, in whatever frame that happens to be).
void Prepare();

// length bytes of one continuous PBKDF2 output stream.
Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length);

// AES-256 in CBC mode over whole blocks: data.size() must be a multiple of 16, key 32 bytes,
// iv 16 bytes. The caller pads.
Bytes Aes256CbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& data);
Bytes Aes256CbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& data);

// Standard alphabet with "=" padding, no line breaks.
std::string Base64Encode(const Bytes& data);
// White space anywhere is ignored; anything else outside the alphabet, a wrong length or
// misplaced padding throws.
Bytes Base64Decode(std::string_view text);

}  // namespace engine::crypto

/*
 * Computes SHA-1 over input that arrives in pieces of any size. Update feeds whole 64-byte blocks
 * to Compress and holds the remainder in pending_; Finish pads the last bytes, adds the length and
 * writes out state_. Finish must come last, as its padding goes into the pending bytes and the
 * state.
 */
#include "platform/services/sha1.h"

#include <algorithm>
#include <cstring>

namespace engine::crypto {
namespace {

// n must be from 1 to 31, because a shift by 32 is undefined; 1, 5 and 30 are used.
uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

void Sha1::Compress(const unsigned char* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void Sha1::Update(const unsigned char* data, size_t length) {
    totalBytes_ += length;
    while (length > 0) {
        // Whole blocks skip the copy, but only with pending_ empty, or bytes would be hashed out
        // of order. After 100 bytes, 36 are pending; 30 more add 28 to fill the block and leave 2.
        if (pendingBytes_ == 0 && length >= kBlockBytes) {
            Compress(data);
            data += kBlockBytes;
            length -= kBlockBytes;
            continue;
        }
        const size_t take = std::min(length, kBlockBytes - pendingBytes_);
        std::memcpy(pending_ + pendingBytes_, data, take);
        pendingBytes_ += take;
        data += take;
        length -= take;
        if (pendingBytes_ == kBlockBytes) {
            Compress(pending_);
            pendingBytes_ = 0;
        }
    }
}

Sha1::Digest Sha1::Finish() {
    const uint64_t bits = totalBytes_ * 8;
    pending_[pendingBytes_++] = 0x80;
    // The length takes the last 8 bytes. With 55 bytes pending, the 0x80 makes 56 and everything
    // fits; with 56 it makes 57, so this block is zero-filled and the length goes into one more.
    if (pendingBytes_ > kBlockBytes - 8) {
        std::memset(pending_ + pendingBytes_, 0, kBlockBytes - pendingBytes_);
        Compress(pending_);
        pendingBytes_ = 0;
    }
    std::memset(pending_ + pendingBytes_, 0, kBlockBytes - 8 - pendingBytes_);
    for (int i = 0; i < 8; ++i) pending_[kBlockBytes - 8 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Compress(pending_);
    Digest out{};
    for (int i = 0; i < 20; ++i) out[i] = static_cast<unsigned char>(state_[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

}  // namespace engine::crypto

/*
 * Computes the AES-256 tables at compile time and runs the cipher from them. The constructor
 * expands the key into one schedule per direction, which the block calls then only read. Both
 * directions share the template Rounds and differ in the schedule, round tables, final box and
 * column step they hand it. A word holds one state column with row 0 in its top byte, and the
 * loads, tables and key schedule all depend on that order.
 */
#include "platform/services/aes256.h"

#include <array>
#include <cstring>

namespace engine::crypto {
namespace {

// Doubling in GF(2^8): a bit pushed out at the top is folded back in as 0x1B, so 0x80 becomes
// 0x1B.
constexpr unsigned char Times2(unsigned char v) { return static_cast<unsigned char>((v << 1) ^ ((v & 0x80) ? 0x1B : 0)); }

constexpr unsigned char Multiply(unsigned char a, unsigned char b) {
    unsigned char product = 0;
    // Adds up the doublings of a that match the set bits of b; for b = 3 that is a ^ Times2(a).
    for (; b; b >>= 1, a = Times2(a))
        if (b & 1) product ^= a;
    return product;
}

// The substitution box from its definition: the inverse in GF(2^8) (through powers of the
// generator 3), then the affine map.
constexpr std::array<unsigned char, 256> MakeSbox() {
    std::array<unsigned char, 256> power{}, log{};
    unsigned char p = 1;
    // Powers of 3 pass through all 255 non-zero bytes, so log ends up set for each value but 0. p
    // ^ Times2(p) is p times 3.
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        log[p] = static_cast<unsigned char>(i);
        p = static_cast<unsigned char>(p ^ Times2(p));
    }
    std::array<unsigned char, 256> box{};
    for (int x = 0; x < 256; ++x) {
        // 3^255 is 1, so the inverse of 3^n is 3^(255 - n). For x = 1 the log is 0, and the modulo
        // turns 255 into 0, as power[255] is never filled. Zero has no inverse and stands for
        // itself.
        const unsigned char inverse = x == 0 ? 0 : power[(255 - log[x]) % 255];
        unsigned char s = inverse;
        // XORs in the inverse rotated left by 1 to 4 bits. For x = 1 this gives 0x1F, and with
        // 0x63 the entry 0x7C.
        for (int shift = 1; shift < 5; ++shift)
            s ^= static_cast<unsigned char>((inverse << shift) | (inverse >> (8 - shift)));
        box[x] = static_cast<unsigned char>(s ^ 0x63);
    }
    return box;
}

constexpr std::array<unsigned char, 256> Invert(const std::array<unsigned char, 256>& box) {
    std::array<unsigned char, 256> inverse{};
    // Fills every entry only because the box is a permutation of the 256 values.
    for (int x = 0; x < 256; ++x) inverse[box[x]] = static_cast<unsigned char>(x);
    return inverse;
}

constexpr auto kSbox = MakeSbox();
constexpr auto kInverseSbox = Invert(kSbox);

using Table = std::array<uint32_t, 256>;

constexpr uint32_t Word(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}
constexpr uint32_t Ror8(uint32_t v) { return v >> 8 | v << 24; }

// A round's SubBytes and MixColumns for one byte of a column, as one looked-up word; the tables
// of the other three rows are the same words rotated.
constexpr Table MakeRoundTable(const std::array<unsigned char, 256>& box, const unsigned char (&mix)[4], int rotation) {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        // The matrix is circulant, so column 0 reads mix[0], mix[3], mix[2], mix[1] from its first
        // row. For x = 0 in encryption, box 0x63 gives the word 0xC66363A5.
        uint32_t w = Word(Multiply(box[x], mix[0]), Multiply(box[x], mix[3]), Multiply(box[x], mix[2]), Multiply(box[x], mix[1]));
        for (int r = 0; r < rotation; ++r) w = Ror8(w);
        t[x] = w;
    }
    return t;
}

constexpr unsigned char kMix[4] = {2, 3, 1, 1};
constexpr unsigned char kInverseMix[4] = {14, 11, 13, 9};
constexpr Table kEncrypt[4] = {MakeRoundTable(kSbox, kMix, 0), MakeRoundTable(kSbox, kMix, 1), MakeRoundTable(kSbox, kMix, 2),
                               MakeRoundTable(kSbox, kMix, 3)};
constexpr Table kDecrypt[4] = {MakeRoundTable(kInverseSbox, kInverseMix, 0), MakeRoundTable(kInverseSbox, kInverseMix, 1),
                               MakeRoundTable(kInverseSbox, kInverseMix, 2), MakeRoundTable(kInverseSbox, kInverseMix, 3)};

uint32_t Load(const unsigned char* p) { return Word(p[0], p[1], p[2], p[3]); }
void Store(uint32_t w, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(w >> (24 - 8 * i));
}
unsigned char Byte(uint32_t w, int row) { return static_cast<unsigned char>(w >> (24 - 8 * row)); }

// InvMixColumns of one word: the decryption key schedule of the equivalent inverse cipher.
uint32_t InverseMixWord(uint32_t w) {
    const unsigned char a[4] = {Byte(w, 0), Byte(w, 1), Byte(w, 2), Byte(w, 3)};
    unsigned char out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = Multiply(a[r], kInverseMix[0]) ^ Multiply(a[(r + 1) % 4], kInverseMix[1]) ^ Multiply(a[(r + 2) % 4], kInverseMix[2]) ^
                 Multiply(a[(r + 3) % 4], kInverseMix[3]);
    return Word(out[0], out[1], out[2], out[3]);
}

// Column c of the next state takes row r from column c + r (encryption) or c - r (decryption).
template <int Step>
void Rounds(const uint32_t* keys, const Table (&tables)[4], const std::array<unsigned char, 256>& box, const unsigned char* in,
            unsigned char* out, int rounds) {
    // The new state is built in t because each of its columns reads all four old ones. The input
    // is also fully loaded before anything is stored, so in and out may be the same block.
    uint32_t s[4], t[4];
    for (int c = 0; c < 4; ++c) s[c] = Load(in + 4 * c) ^ keys[c];
    for (int round = 1; round < rounds; ++round) {
        for (int c = 0; c < 4; ++c)
            t[c] = tables[0][Byte(s[c], 0)] ^ tables[1][Byte(s[(c + Step) % 4], 1)] ^ tables[2][Byte(s[(c + 2 * Step) % 4], 2)] ^
                   tables[3][Byte(s[(c + 3 * Step) % 4], 3)] ^ keys[4 * round + c];
        std::memcpy(s, t, sizeof s);
    }
    // The last round has no MixColumns, so it uses the bare box instead of the round tables.
    for (int c = 0; c < 4; ++c)
        Store(Word(box[Byte(s[c], 0)], box[Byte(s[(c + Step) % 4], 1)], box[Byte(s[(c + 2 * Step) % 4], 2)], box[Byte(s[(c + 3 * Step) % 4], 3)]) ^
                  keys[4 * rounds + c],
              out + 4 * c);
}

}  // namespace

// Reads exactly kKeyBytes bytes from key, so the caller must have checked the size.
Aes256::Aes256(const unsigned char* key) {
    uint32_t* w = encryptKeys_;
    for (int i = 0; i < kKeyBytes / 4; ++i) w[i] = Load(key + 4 * i);
    unsigned char rcon = 1;
    for (int i = kKeyBytes / 4; i < kWords; ++i) {
        uint32_t v = w[i - 1];
        // Each eighth word is rotated, substituted and mixed with rcon, which doubles from 1 at
        // word 8 to 64 at word 56.
        if (i % 8 == 0) {
            v = Word(kSbox[Byte(v, 1)], kSbox[Byte(v, 2)], kSbox[Byte(v, 3)], kSbox[Byte(v, 0)]) ^ uint32_t{rcon} << 24;
            rcon = Times2(rcon);
        } else if (i % 8 == 4) {
            // The extra substitution halfway through each group of eight belongs to the 256-bit
            // schedule alone.
            v = Word(kSbox[Byte(v, 0)], kSbox[Byte(v, 1)], kSbox[Byte(v, 2)], kSbox[Byte(v, 3)]);
        }
        w[i] = w[i - 8] ^ v;
    }
    // Decryption runs the round keys backwards, the inner ones passed through InvMixColumns.
    for (int round = 0; round <= kRounds; ++round)
        for (int c = 0; c < 4; ++c) {
            const uint32_t k = encryptKeys_[4 * (kRounds - round) + c];
            // The inner keys are mixed because the tables apply InvMixColumns before the key is
            // added; the outer two keys meet no such step.
            decryptKeys_[4 * round + c] = round == 0 || round == kRounds ? k : InverseMixWord(k);
        }
}

void Aes256::EncryptBlock(const unsigned char* in, unsigned char* out) const { Rounds<1>(encryptKeys_, kEncrypt, kSbox, in, out, kRounds); }

void Aes256::DecryptBlock(const unsigned char* in, unsigned char* out) const {
    // Step 3 equals -1 modulo 4, which gives the backward row shift without a negative index.
    Rounds<3>(decryptKeys_, kDecrypt, kInverseSbox, in, out, kRounds);
}

}  // namespace engine::crypto

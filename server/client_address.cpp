/*
 * Turns address text into bytes and back, so that different spellings of one address compare
 * equal, then uses this to choose a request's address and to cut an address down to its network.
 * Parse is the common step and folds IPv4-mapped IPv6 into IPv4, so the code after it meets one
 * form per address. Text that does not parse becomes an empty string in CanonicalAddress, while
 * ClientAddress and NetworkKey fall back to text they were given.
 */
#include "client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace bolubo::leaderboard {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct Parsed {
    bool v4 = false;
    std::array<unsigned char, 16> bytes{};  // v4: the first four
};

bool Parse(std::string_view text, Parsed& out) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (text.empty() || text.size() > 64) return false;
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    if (inet_pton(AF_INET, s.c_str(), out.bytes.data()) == 1) {
        out.v4 = true;
        return true;
    }
    if (inet_pton(AF_INET6, s.c_str(), out.bytes.data()) != 1) return false;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(out.bytes.data(), kMapped, 12) == 0) {
        std::memmove(out.bytes.data(), out.bytes.data() + 12, 4);
        std::fill(out.bytes.begin() + 4, out.bytes.end(), 0);
        out.v4 = true;
    }
    return true;
}

std::string Text(const Parsed& p) {
    char buffer[INET6_ADDRSTRLEN] = {};
    inet_ntop(p.v4 ? AF_INET : AF_INET6, p.bytes.data(), buffer, sizeof buffer);
    return buffer;
}

}  // namespace

std::string CanonicalAddress(std::string_view text) {
    Parsed p;
    return Parse(Trim(text), p) ? Text(p) : std::string();
}

std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    const std::string canonicalPeer = CanonicalAddress(peer);
    // The proxy list is compared as exact text with the canonical peer, so its entries match only
    // when written in canonical form.
    const std::string& self = canonicalPeer.empty() ? std::string(peer) : canonicalPeer;
    if (forwardedFor.empty() || std::find(trustedProxies.begin(), trustedProxies.end(), self) == trustedProxies.end())
        return self;
    // Entries to the left were written by the client itself and prove nothing.
    const size_t comma = forwardedFor.rfind(',');
    const std::string_view last = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    const std::string forwarded = CanonicalAddress(last);
    return forwarded.empty() ? self : forwarded;
}

std::string NetworkKey(std::string_view address, int ipv4PrefixBits, int ipv6PrefixBits) {
    Parsed p;
    if (!Parse(Trim(address), p)) return std::string(address);
    const int bits = std::clamp(p.v4 ? ipv4PrefixBits : ipv6PrefixBits, 0, p.v4 ? 32 : 128);
    const int total = p.v4 ? 4 : 16;
    for (int i = 0; i < total; ++i) {
        const int keep = std::clamp(bits - i * 8, 0, 8);
        // The shift leaves the kept high bits in the low byte: with 20 bits, the third byte keeps
        // 4, and 0xFF00 >> 4 is 0x0FF0, cut to the mask 0xF0. Keeping 8 gives 0xFF, keeping 0
        // gives 0x00.
        p.bytes[static_cast<size_t>(i)] &= static_cast<unsigned char>(0xFF00 >> keep);
    }
    return Text(p) + "/" + std::to_string(bits);
}

}  // namespace bolubo::leaderboard

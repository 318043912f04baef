#pragma once
// Who a request comes from, as far as the rate limit and the connection cap are concerned: the
// peer, or behind a trusted proxy the address that proxy saw; and the network a limit counts.
#include <string>
#include <string_view>
#include <vector>

namespace bolubo::leaderboard {

// The address the last trusted hop saw: the rightmost entry of X-Forwarded-For when the peer is
// one of the trusted proxies and that entry is an address; the peer otherwise.
std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// The network an address belongs to, as "10.1.2.0/24" or "2001:db8:0:100::/56": one owner of a
// network can take many addresses in it. IPv4-mapped IPv6 counts as IPv4. Text that is not an
// address is its own key.
std::string NetworkKey(std::string_view address, int ipv4PrefixBits = 24, int ipv6PrefixBits = 56);

// The address in canonical text, or empty when it is not an IPv4 or IPv6 address.
std::string CanonicalAddress(std::string_view text);

}  // namespace bolubo::leaderboard

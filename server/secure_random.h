#pragma once
// Unguessable tokens and one-way digests for the secrets the service keeps (tickets, custom ids).
#include <cstddef>
#include <string>
#include <string_view>

namespace bolubo::leaderboard {

// 2 * bytes lower-case hex digits from the system's cryptographic generator; throws when it fails.
std::string RandomHex(size_t bytes);
// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace bolubo::leaderboard

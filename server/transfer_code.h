#pragma once
// The codes a player types on their other device: 10 characters from an alphabet without
// look-alikes (no 0/O, 1/I/L), about 49.5 bits from the system's cryptographic generator.
#include <optional>
#include <string>
#include <string_view>

namespace bolubo::leaderboard {

inline constexpr std::string_view kTransferCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr size_t kTransferCodeLength = 10;

std::string NewTransferCode();
// The code as stored: upper case, without the spaces and dashes people type between groups;
// nothing when it is not a code at all.
std::optional<std::string> NormalTransferCode(std::string_view typed);

// The content as the database keeps it: AES-256-GCM under a key made from the code, which the
// service never stores, so a copy of the database holds no readable save. As hex.
std::string SealWithCode(std::string_view code, std::string_view content);
// Nothing when the sealed text was not made with this code or was changed.
std::optional<std::string> OpenWithCode(std::string_view code, std::string_view sealed);

}  // namespace bolubo::leaderboard

#pragma once
// What the service accepts as text: well-formed UTF-8 without control or direction-override
// characters; display names trimmed to 1 to 25 characters; custom ids of 1 to 100 bytes.
#include <optional>
#include <string>
#include <string_view>

namespace bolubo::leaderboard {

inline constexpr size_t kDisplayNameMaxCharacters = 25;
inline constexpr size_t kCustomIdMaxBytes = 100;

// Why a text was refused, or nothing when it is accepted.
std::optional<std::string> WhyNotPlainText(std::string_view text);
// The name as stored (white space trimmed at both ends), or the reason it is refused.
struct DisplayNameCheck {
    std::string name;
    std::optional<std::string> problem;
};
DisplayNameCheck CheckDisplayName(std::string_view raw);
std::optional<std::string> CheckCustomId(std::string_view id);

}  // namespace bolubo::leaderboard

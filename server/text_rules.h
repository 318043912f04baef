#pragma once
// What the service accepts as text: well-formed UTF-8 without control or direction-override
// characters; display names trimmed to 1 to 25 characters that show something; custom ids of
// 16 to 100 bytes.
#include <optional>
#include <string>
#include <string_view>

namespace bolubo::leaderboard {

inline constexpr size_t kDisplayNameMaxCharacters = 25;
inline constexpr size_t kCustomIdMinBytes = 16;  // it is the account's password
inline constexpr size_t kCustomIdMaxBytes = 100;

// Why a text was refused, or nothing when it is accepted.
std::optional<std::string> WhyNotPlainText(std::string_view text);
// The name as stored (white space trimmed at both ends), or the reason it is refused.
struct DisplayNameCheck {
    std::string name;
    std::optional<std::string> problem;
};
// Refused besides: names without a visible character (a letter, digit, punctuation or symbol
// that draws something), and names holding default-ignorable, format, private-use, unassigned
// or noncharacter code points.
DisplayNameCheck CheckDisplayName(std::string_view raw);
// The name as it looks: ICU's confusable skeleton, the same for names that read alike ("Ada"
// in Latin and in Cyrillic letters). Two players may not hold names with one skeleton.
std::string NameSkeleton(std::string_view name);
std::optional<std::string> CheckCustomId(std::string_view id);

}  // namespace bolubo::leaderboard

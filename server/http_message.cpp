#include "http_message.h"

#include <algorithm>
#include <cctype>

namespace bolubo::leaderboard {

std::string_view HttpRequest::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const auto& [key, value] : headers)
        if (same(key, name)) return value;
    return {};
}

}  // namespace bolubo::leaderboard

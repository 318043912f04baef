#pragma once
// The public page of the board (GET /board): the verified top 100 as plain HTML and CSS, no
// script, so a player can send a link to it. Every name is escaped and isolated, so a name made
// of markup or of right-to-left letters shows as the text it is.
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace bolubo::leaderboard {

std::string RenderBoardPage(const std::vector<BoardRow>& rows);

// Text for HTML, element content and attribute values alike.
std::string EscapeHtml(std::string_view text);

}  // namespace bolubo::leaderboard

/*
 * Builds the ranking page by appending to one string: the fixed head, then a notice when there are
 * no rows or a table with one line per row, then the closing tags. The rows must arrive already in
 * board order, because a row's place is simply its index plus one, and nothing here sorts them or
 * cuts them to a length. Player names go through EscapeHtml and scores through Grouped before they
 * join the page.
 */
#include "board_page.h"

namespace bolubo::leaderboard {
namespace {

// Leaves html, body and main open; RenderBoardPage closes them after the table or the notice, so a
// container added here needs its end tag there.
constexpr std::string_view kHead = R"html(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Bolubo Puzzle — スコアアタック ランキング</title>
<style>
body { margin: 0; font-family: "Noto Sans CJK JP", "Noto Sans", sans-serif; background: #14213d; color: #f4f1de; }
main { max-width: 40rem; margin: 0 auto; padding: 1.5rem 1rem 3rem; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; color: #ffd166; }
p.sub { margin: 0 0 1.25rem; color: #b8c1ec; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: .45rem .6rem; text-align: left; }
th { font-size: .85rem; color: #b8c1ec; border-bottom: 2px solid #3d5a80; }
tr:nth-child(even) td { background: #1d2d50; }
td.rank { width: 3.5rem; color: #ffd166; font-weight: bold; }
td.name { overflow-wrap: anywhere; }
td.score, th.score { text-align: right; font-variant-numeric: tabular-nums; }
tr.top td.rank { font-size: 1.2rem; }
p.empty { color: #b8c1ec; }
</style>
</head>
<body>
<main>
<h1>スコアアタック ランキング</h1>
<p class="sub">Score attack top 100 — every score here was played again by the service before it was ranked.</p>
)html";

// A comma goes before a digit when the count of digits from it to the end is a multiple of three:
// 1234567 has seven digits, so commas fall before indexes 1 and 4, giving 1,234,567.
std::string Grouped(int64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

// Works byte by byte, which suits UTF-8: the five replaced characters are ASCII and never occur
// inside a multi-byte sequence, so Japanese names pass unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string RenderBoardPage(const std::vector<BoardRow>& rows) {
    std::string page(kHead);
    if (rows.empty()) {
        page += "<p class=\"empty\">まだ記録がありません。 No scores yet.</p>\n";
    } else {
        page += "<table>\n<thead><tr><th>順位</th><th>名前 / Name</th><th class=\"score\">スコア / Score</th></tr></thead>\n<tbody>\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            // Places as the game's board gives them: between equal scores, who reached it first.
            const size_t rank = i + 1;
            // The first three places get the class that the head's style gives larger rank
            // numbers.
            page += rank <= 3 ? "<tr class=\"top\">" : "<tr>";
            page += "<td class=\"rank\">" + std::to_string(rank) + "</td><td class=\"name\"><bdi>";
            page += rows[i].displayName.empty() ? std::string("—") : EscapeHtml(rows[i].displayName);
            page += "</bdi></td><td class=\"score\">" + Grouped(rows[i].value) + "</td></tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }
    page += "</main>\n</body>\n</html>\n";
    return page;
}

}  // namespace bolubo::leaderboard

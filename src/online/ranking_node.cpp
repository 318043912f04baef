/*
 * Fills a row or the high-score panel by swapping sprites and switching images on or off. View
 * sets all parts, HighScoreView leaves name and medal alone, and both draw numbers through
 * DisplayDigits. An unset image or text is skipped.
 */
#include "online/ranking_node.h"

namespace bolubo {
namespace {

void Show(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject().SetActive(shown);
}

}  // namespace

void RankingNode::View(const std::string& name, int rank, int score) {
    DisplayName(name);
    DisplayRank(rank);
    DisplayRankStr(rank);
    DisplayMedal(rank);
    DisplayScore(score);
}

void RankingNode::HighScoreView(int rank, int score) {
    if (rank <= 0) {
        Show(m_rankstr, false);
        DisplayDigits(m_rankDigit, 0);
    } else {
        // An earlier call without a place may have hidden the suffix, and DisplayRankStr changes
        // its sprite without showing it again.
        Show(m_rankstr, true);
        DisplayRank(rank);
        DisplayRankStr(rank);
    }
    DisplayScore(score);
}

void RankingNode::DisplayName(const std::string& n) {
    if (engine::Text* text = m_myNameText.get()) text->text = n;
}

void RankingNode::DisplayRank(int r) { DisplayDigits(m_rankDigit, r); }

void RankingNode::DisplayRankStr(int r) {
    // Places 1 to 3 map to indexes 0 to 2; 0, 4 or 57 map to 3.
    const size_t suffix = r >= 1 && r <= 3 ? static_cast<size_t>(r - 1) : 3;
    if (engine::Image* image = m_rankstr.get()) image->sprite = m_th[suffix];
}

void RankingNode::DisplayMedal(int r) {
    engine::Image* icon = m_rankIcon.get();
    if (!icon) return;
    const bool medal = r >= 1 && r <= 3;
    if (medal) icon->sprite = m_medalIcons[static_cast<size_t>(r - 1)];
    icon->gameObject().SetActive(medal);
}

void RankingNode::DisplayScore(int s) { DisplayDigits(m_scoreDigit, s); }

void RankingNode::DisplayDigits(const std::vector<engine::Ref<engine::Image>>& digits, int value) {
    // Negative values are not places or scores; they show as nothing.
    long long rest = value > 0 ? value : 0;
    // With four images, 120 sets 0, 2, 1 and hides the fourth. Zero hides them all, which
    // HighScoreView uses to blank the place.
    for (const engine::Ref<engine::Image>& digit : digits) {
        engine::Image* image = digit.get();
        if (rest == 0) {
            Show(digit, false);
            continue;
        }
        if (image) {
            image->sprite = m_number[static_cast<size_t>(rest % 10)];
            image->gameObject().SetActive(true);
        }
        rest /= 10;
    }
}

}  // namespace bolubo

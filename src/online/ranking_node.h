#pragma once
// One leaderboard row, or the player's own high-score panel: a name, a place drawn in digit
// pictures with its ordinal suffix and medal, and a score drawn in digit pictures.
#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class RankingNode : public engine::Component {
public:
    std::array<std::string, 10> m_number;      // digit pictures, index = digit
    std::array<std::string, 4> m_th;           // suffix pictures for 1, 2, 3 and every other place
    std::array<std::string, 3> m_medalIcons;   // medal pictures for places 1, 2, 3
    std::vector<engine::Ref<engine::Image>> m_rankDigit;   // index 0 = units, 1 = tens, ...
    std::vector<engine::Ref<engine::Image>> m_scoreDigit;  // index 0 = units, 1 = tens, ...
    engine::Ref<engine::Text> m_myNameText;
    engine::Ref<engine::Image> m_rankstr;   // the ordinal suffix
    engine::Ref<engine::Image> m_rankIcon;  // the medal
    float m_widthInterval = 25;             // canvas units; the layout is fixed by the template

    void View(const std::string& name, int rank, int score);
    // The own panel: the place (none when rank <= 0) and the score; name and medal stay.
    void HighScoreView(int rank, int score);

    void DisplayName(const std::string& n);
    void DisplayRank(int r);
    void DisplayRankStr(int r);
    void DisplayMedal(int r);
    void DisplayScore(int s);

private:
    // Shows the number's digits units first and hides the images past its length, so a
    // shorter number never shows digits of an earlier, longer one.
    void DisplayDigits(const std::vector<engine::Ref<engine::Image>>& digits, int value);
};

}  // namespace bolubo

/*
 * Checks the rows of digit sprites that show the score during play, the final score and the level.
 * Index 0 is the ones digit in each row, so expected values are written in reverse. ScoreManager
 * works out the score from the chain, the queued clear sizes and the level, and
 * ScoreNumCtrlController turns the number into sprites.
 */
#include <gtest/gtest.h>

#include "platform/assets/art_names.h"
#include "round_presentation_fixture.h"

using namespace bolubo;
using bolubo::testing::RoundPresentationTest;
namespace art = engine::art;

namespace {

// A sprite name that no digit uses, so a digit object that View skipped can be recognised.
constexpr const char* kUntouched = "untouched";

TEST_F(RoundPresentationTest, ScoreDigitsSpreadLeftFromTheOnesDigit) {
    const float ones = PlaceOf(digits->m_digits[0]).x;
    for (int i = 0; i < ScoreNumCtrlController::MAX_DIGIT; ++i)
        EXPECT_FLOAT_EQ(PlaceOf(digits->m_digits[static_cast<size_t>(i)]).x, ones - digits->m_widthInterval * i) << i;
    // Starting the next round does not push them further.
    digits->Begin();
    EXPECT_FLOAT_EQ(PlaceOf(digits->m_digits[8]).x, ones - digits->m_widthInterval * 8);
}

TEST_F(RoundPresentationTest, ViewWritesTheNumbersDigitsAndLeavesTheRest) {
    for (auto& d : digits->m_digits) d->GetComponent<engine::Image>()->sprite = kUntouched;
    digits->View(1234);
    const char* expected[] = {art::kScoreDigit[4], art::kScoreDigit[3], art::kScoreDigit[2], art::kScoreDigit[1]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SpriteOf(digits->m_digits[static_cast<size_t>(i)]), expected[i]);
    for (int i = 4; i < ScoreNumCtrlController::MAX_DIGIT; ++i)
        EXPECT_EQ(SpriteOf(digits->m_digits[static_cast<size_t>(i)]), kUntouched) << i;
    EXPECT_EQ(digits->number(), (std::vector<int>{4, 3, 2, 1}));

    // Zero yields an empty digit list, so nothing is written and the ones digit keeps the 4 of
    // 1234.
    digits->View(0);  // no digits at all
    EXPECT_EQ(SpriteOf(digits->m_digits[0]), art::kScoreDigit[4]);
    EXPECT_TRUE(digits->number().empty());

    // Nine digits fill the whole row, so no digit object keeps an older sprite.
    digits->View(999999999);
    for (const auto& d : digits->m_digits) EXPECT_EQ(SpriteOf(d), art::kScoreDigit[9]);
}

TEST_F(RoundPresentationTest, GameOverScoreGoesToThePopUpDigits) {
    const auto* popUp = GameOverManager::Instance()->m_gameOverPopUp.get();
    ASSERT_NE(popUp, nullptr);
    // The row sits in the pop-up, so it shows and hides with it.
    EXPECT_EQ(digits->m_gameOverScoreRow->transform().parent(), &popUp->transform());
    EXPECT_TRUE(digits->m_gameOverScoreRow->activeSelf());

    const std::string before = SpriteOf(digits->m_digits[0]);
    // The zeros inside 50607 must be drawn like other digits: ones first, the row reads 7, 0, 6,
    // 0, 5.
    digits->GameOverScoreView(50607);
    const int expected[] = {7, 0, 6, 0, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SpriteOf(digits->m_GameOverdigits[static_cast<size_t>(i)]), art::kScoreDigit[expected[i]]) << i;
    EXPECT_EQ(SpriteOf(digits->m_digits[0]), before);  // the in-play digits are another row
}

TEST_F(RoundPresentationTest, UpdateScoreScoresTheStepAndShowsIt) {
    GameData::User().UserLevel = 2;
    // Comes before UpdateScore because it raises the chain to 1, and the chain multiplies the
    // points for the clear.
    score->DisplayChain({0, 0});  // chain 1
    score->AddDelteNum(5);
    score->UpdateScore();
    // Normal mode: chain 1 x (5 - 3) x 10, plus level index 2 x 100.
    EXPECT_EQ(GameData::User().scoreData.Score(), 220);
    EXPECT_EQ(SpriteOf(digits->m_digits[0]), art::kScoreDigit[0]);
    EXPECT_EQ(SpriteOf(digits->m_digits[1]), art::kScoreDigit[2]);
    EXPECT_EQ(SpriteOf(digits->m_digits[2]), art::kScoreDigit[2]);

    // Queued sizes that are dropped score nothing.
    score->AddDelteNum(9);
    // With the queue empty, UpdateScore adds neither chain points nor the level bonus: the score
    // stays at 220 even with a chain of 51.
    score->ClearDeleteNum();
    score->AddChain(50);
    EXPECT_EQ(score->GetChain(), 51);
    score->UpdateScore();
    EXPECT_EQ(GameData::User().scoreData.Score(), 220);
}

TEST_F(RoundPresentationTest, BeginStartsTheRecordAndShowsTheLevel) {
    GameData::User().scoreData.SetScore(4321);
    // The level index counts from 0, so 14 is shown as level 15: a 5 in the ones place and a 1 in
    // the tens.
    GameData::User().UserLevel = 14;
    score->Begin();
    EXPECT_EQ(GameData::User().scoreData.Score(), 0);
    EXPECT_EQ(SpriteOf(score->m_levelNumbers[0]), art::kLevelDigit[5]);
    EXPECT_EQ(SpriteOf(score->m_levelNumbers[1]), art::kLevelDigit[1]);
    EXPECT_TRUE(score->m_levelUpUI->activeSelf());

    // A rewarded retry continues with the score it had.
    GameData::User().scoreData.SetScore(4321);
    // With this flag set, Begin keeps the score and redraws it, so the thousands digit shows the 4
    // of 4321.
    GameData::RetryAdsFlg = true;
    score->Begin();
    EXPECT_EQ(GameData::User().scoreData.Score(), 4321);
    EXPECT_EQ(SpriteOf(digits->m_digits[3]), art::kScoreDigit[4]);
}

}  // namespace

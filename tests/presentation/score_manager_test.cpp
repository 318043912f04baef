/*
 * Checks what ScoreManager shows during a round: the level number, the chain read-out, the
 * level-up banner and the advertisement notice. DisplayChain counts a step, places the read-out
 * and its burst, and starts an animation; IsComboFinishedAnim tells the caller when the next step
 * may follow. Tests either run a chain step by step or set the stored chain to one less than
 * wanted and call DisplayChain once. Initialize hides the read-out and sets the count back to 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/assets/art_names.h"
#include "presentation/presentation_animations.h"
#include "round_presentation_fixture.h"
#include "rules/animation_key.h"

using namespace bolubo;
using bolubo::testing::RoundPresentationTest;
namespace art = engine::art;

namespace {

// ---- level number

struct LevelCase {
    // Counts from 0; the number shown is one higher.
    int levelIndex;
    std::vector<const char*> sprites;  // ones first
    std::vector<float> x;              // canvas units, ones first
};

TEST_F(RoundPresentationTest, LevelNumberIsLaidOutByItsDigitCount) {
    // Spacing depends on the number of digits. Index 9 is shown as 10 and so already needs the
    // two-digit layout, and 199 is shown as 200. The last case goes back from three digits to two,
    // which proves that the third is hidden again.
    const LevelCase cases[] = {
        {0, {art::kLevelDigit[1]}, {-50}},
        {9, {art::kLevelDigit[0], art::kLevelDigit[1]}, {-30, -70}},
        {199, {art::kLevelDigit[0], art::kLevelDigit[0], art::kLevelDigit[2]}, {-18, -53, -82}},
        {41, {art::kLevelDigit[2], art::kLevelDigit[4]}, {-30, -70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        // Goes through the callback in UserData, so this also checks that the round scene has
        // connected it.
        GameData::User().SetUserLevel(c.levelIndex);  // the player record asks for the display
        for (size_t i = 0; i < score->m_levelNumbers.size(); ++i) {
            const auto& digit = score->m_levelNumbers[i];
            // Digit objects beyond the length of the number must be switched off, or digits of a
            // longer number would remain visible.
            if (i >= c.sprites.size()) {
                EXPECT_FALSE(Active(digit)) << "digit " << i;
                continue;
            }
            EXPECT_TRUE(Active(digit)) << "digit " << i;
            EXPECT_EQ(SpriteOf(digit), c.sprites[i]);
            EXPECT_FLOAT_EQ(PlaceOf(digit).x, c.x[i]);
            EXPECT_FLOAT_EQ(PlaceOf(digit).y, 50.0f);
        }
    }
}

TEST_F(RoundPresentationTest, LevelDisplayIsReleasedWithTheRoundScene) {
    // Makes sure the callback was set to begin with; otherwise finding it empty later would prove
    // nothing.
    ASSERT_TRUE(static_cast<bool>(UserData::LevelDisplay));
    engine::SceneManager::Register(GameData::Scene_Title, [](engine::Scene&) {});
    engine::SceneManager::LoadScene(GameData::Scene_Title);
    backend.Step();
    EXPECT_FALSE(static_cast<bool>(UserData::LevelDisplay));
    GameData::User().SetUserLevel(5);  // nothing left to show it; must not crash
    EXPECT_EQ(GameData::User().UserLevel, 5);
}

// ---- chain read-out

struct ChainLook {
    bool caption;
    bool largeNumber;
    std::vector<const char*> digits;  // active digit objects, ones first
};

// Counts clearing steps up to `chain` the way the clearing does: one step, then the wait for
// its read-out.
void RunChain(ScoreManager& score, int chain, engine::Vec2 pos,
              const std::function<bool(const std::function<bool()>&)>& stepUntil) {
    // Starts from 0 so that the count after the loop equals the requested chain. A failed wait
    // leaves only this helper, not the test that called it.
    score.Initialize();
    for (int step = 1; step <= chain; ++step) {
        score.DisplayChain(pos);
        ASSERT_TRUE(stepUntil([&] { return score.IsComboFinishedAnim(); })) << "step " << step;
    }
}

TEST_F(RoundPresentationTest, ChainReadOutShowsCaptionLargeNumberAndDigitsByCount) {
    // Chain 1 shows neither caption nor digits. From 2 to 9 the large number appears together with
    // one digit, and from 10 on two digits appear without it.
    const struct {
        int chain;
        ChainLook look;
    } cases[] = {
        {1, {false, false, {}}},
        {2, {true, true, {art::kChainDigit[2]}}},
        {8, {true, true, {art::kChainDigit[8]}}},
        {9, {true, true, {art::kChainDigit[9]}}},
        {10, {true, false, {art::kChainDigit[0], art::kChainDigit[1]}}},
        {12, {true, false, {art::kChainDigit[2], art::kChainDigit[1]}}},
    };
    // Wraps the member function so that the free helper can wait on this fixture with the default
    // limit.
    auto until = [this](const std::function<bool()>& p) { return StepUntil(p); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        RunChain(*score, c.chain, {0.5f, 1.0f}, until);
        EXPECT_EQ(score->GetChain(), c.chain);
        EXPECT_TRUE(Active(score->m_chainUI));
        EXPECT_EQ(Active(score->m_comboImg), c.look.caption);
        EXPECT_EQ(Active(score->m_chainNumberBack), c.look.largeNumber);
        if (c.look.largeNumber) {
            EXPECT_EQ(SpriteOf(score->m_chainNumberBack), art::kChainBigDigit[c.chain]);
        }
        for (size_t i = 0; i < score->m_chainNumbers.size(); ++i) {
            const bool shown = i < c.look.digits.size();
            EXPECT_EQ(Active(score->m_chainNumbers[i]), shown) << "digit " << i;
            if (shown) {
                EXPECT_EQ(SpriteOf(score->m_chainNumbers[i]), c.look.digits[i]);
            }
        }
        EXPECT_EQ(score->chainAnimator()->currentStateName(), "Combo_" + std::to_string(c.chain));
    }
}

TEST_F(RoundPresentationTest, ChainReadOutStaysBesideTheClearUpToEightThenMovesToTheMiddle) {
    // Up to chain 8 the place follows the clear but is kept inside limits: x of -3 becomes -1.35
    // and x of 3 becomes 1.2. At the left edge the read-out also drops from y 1 to -1 while the
    // burst stays at 1. From chain 9 on both go to (0, 2), wherever the clear was.
    const struct {
        engine::Vec2 clear;
        int chain;
        engine::Vec2 readout;
        engine::Vec2 burst;
    } cases[] = {
        {{-3.0f, 1.0f}, 1, {-1.35f, -1.0f}, {-1.35f, 1.0f}},  // left edge
        {{3.0f, 9.0f}, 2, {1.2f, 5.1f}, {1.2f, 5.1f}},         // top right
        {{0.4f, -3.0f}, 3, {0.4f, -1.95f}, {0.4f, -1.95f}},    // bottom
        {{-3.0f, 1.0f}, 8, {-1.35f, -1.0f}, {-1.35f, 1.0f}},
        {{-3.0f, 1.0f}, 9, {0.0f, 2.0f}, {0.0f, 2.0f}},
        {{3.0f, -3.0f}, 14, {0.0f, 2.0f}, {0.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        score->Initialize();
        // One less than the case asks for, since DisplayChain adds the step itself.
        GameData::User().scoreData.SetChain(c.chain - 1);
        score->DisplayChain(c.clear);
        const engine::Vec3 at = score->m_chainUI->transform().position();
        EXPECT_FLOAT_EQ(at.x, c.readout.x);
        EXPECT_FLOAT_EQ(at.y, c.readout.y);
        ASSERT_FALSE(effects->comboEffects().empty());
        const engine::Vec3 burst = effects->comboEffects().back()->transform().position();
        EXPECT_FLOAT_EQ(burst.x, c.burst.x);
        EXPECT_FLOAT_EQ(burst.y, c.burst.y);
    }
}

TEST_F(RoundPresentationTest, ShortChainsRiseFromTheClearLongOnesHoldStill) {
    // Returns the height the read-out has reached when it finishes. The lambda returns a value, so
    // it uses EXPECT; an ASSERT would need a void function.
    auto offsetAtEnd = [&](int chain) {
        score->Initialize();
        GameData::User().scoreData.SetChain(chain - 1);
        score->DisplayChain({0, 0});
        EXPECT_TRUE(StepUntil([&] { return score->IsComboFinishedAnim(); }));
        return score->chainAnimator()->pose().offset.y;
    };
    // The two calls straddle the limit: the longest short chain still rises, and the next one does
    // not move at all.
    EXPECT_GT(offsetAtEnd(ScoreManager::MAX_CHAIN_COUNT), 0.3f);
    EXPECT_FLOAT_EQ(offsetAtEnd(ScoreManager::MAX_CHAIN_COUNT + 1), 0.0f);
}

TEST_F(RoundPresentationTest, EachStepWaitsForItsOwnReadOut) {
    score->Initialize();
    score->DisplayChain({0, 0});
    ASSERT_TRUE(StepUntil([&] { return score->IsComboFinishedAnim(); }));
    // The next step's number has not played yet, even though the last one has finished.
    score->DisplayChain({0, 0});
    EXPECT_FALSE(score->IsComboFinishedAnim());
    // For some frames the animator may still hold the finished state of the previous number. The
    // query must not take that for the end of the new one.
    backend.Steps(3);
    EXPECT_FALSE(score->IsComboFinishedAnim());
    EXPECT_TRUE(StepUntil([&] { return score->IsComboFinishedAnim(); }));
}

TEST_F(RoundPresentationTest, AChainBeyondTheAnimatedOnesStillShowsAndNeverHoldsTheRoundUp) {
    score->Initialize();
    GameData::User().scoreData.SetChain(MAX_ANIMATED_CHAIN + 24);  // an all-clear and many more steps
    score->DisplayChain({0, 0});
    // The limit of 60 frames is 1 s, so a chain without an animation of its own must not make the
    // round wait until the default limit.
    ASSERT_TRUE(StepUntil([&] { return score->IsComboFinishedAnim(); }, 60));
    backend.Steps(30);  // the burst's cue
    const int chain = MAX_ANIMATED_CHAIN + 25;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Active(score->m_chainNumbers[static_cast<size_t>(i)]));
        // The digit position counts from 1 at the ones place, hence i + 1. The loop expects three
        // active digits, so the chain used here has to stay between 100 and 999.
        EXPECT_EQ(SpriteOf(score->m_chainNumbers[static_cast<size_t>(i)]),
                  art::kChainDigit[ScoreManager::GetPointDigit(chain, i + 1)]);
    }
}

TEST_F(RoundPresentationTest, WithoutTheEffectManagerTheNumberShowsAtOnce) {
    // The effects pointer of the fixture is dead after the next step and must not be used in the
    // rest of this test.
    engine::Destroy(&effects->gameObject());
    backend.Step();
    score->Initialize();
    GameData::User().scoreData.SetChain(2);
    score->DisplayChain({0, 0});
    // No frame has passed since DisplayChain: with no burst to give the cue, the number has to
    // appear within the call.
    EXPECT_TRUE(Active(score->m_chainUI));
    EXPECT_TRUE(StepUntil([&] { return score->IsComboFinishedAnim(); }));
}

TEST_F(RoundPresentationTest, InitializeHidesTheReadOutAndRestartsTheCount) {
    RunChain(*score, 3, {0, 0}, [this](const std::function<bool()>& p) { return StepUntil(p); });
    score->Initialize();
    EXPECT_EQ(score->GetChain(), 0);
    EXPECT_FALSE(Active(score->m_chainUI));
    EXPECT_FALSE(Active(score->m_chainNumberBack));
    for (const auto& d : score->m_chainNumbers) EXPECT_FALSE(Active(d));
    // The next throw's first clear plays its read-out again.
    score->DisplayChain({0, 0});
    // Waits for the state name, which shows that the count began again at 1 and that the animator
    // left the state of chain 3.
    EXPECT_TRUE(StepUntil([&] { return score->chainAnimator()->currentStateName() == "Combo_1"; }));
}

TEST_F(RoundPresentationTest, PauseShrinksTheChainNumbersAndRestartBringsThemBack) {
    // Hiding is done by scaling to 0, so the checks read the scale and not the active flag.
    score->Pause();
    for (const auto& d : score->m_chainNumbers) EXPECT_FLOAT_EQ(d->transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(score->m_comboImg->transform().localScale().y, 0.0f);
    EXPECT_FLOAT_EQ(score->m_chainNumberBack->transform().localScale().x, 0.0f);
    score->ReStart();
    for (const auto& d : score->m_chainNumbers) EXPECT_FLOAT_EQ(d->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(score->m_comboImg->transform().localScale().y, 1.0f);
}

// ---- level-up banner and advertisement notice

TEST_F(RoundPresentationTest, LevelUpBannerRunsToItsEndCue) {
    // With no banner running the query reports finished, so a caller that waits on it is not held
    // up. An unknown animation name leaves that unchanged.
    EXPECT_TRUE(score->IsLevelUpFinishedAnim());
    score->SetAnimation("Other", true);
    EXPECT_TRUE(score->IsLevelUpFinishedAnim());

    score->SetAnimation(AnimationKey::LEVEL_UP, true);
    EXPECT_FALSE(score->IsLevelUpFinishedAnim());
    backend.Steps(30);
    ASSERT_EQ(score->levelUpAnimator()->currentStateName(), AnimationKey::LEVEL_UP);
    const float halfway = score->levelUpAnimator()->normalizedTime();
    // Asking again while it runs changes nothing: the banner is not restarted.
    score->SetAnimation(AnimationKey::LEVEL_UP, true);
    backend.Step();
    EXPECT_GT(score->levelUpAnimator()->normalizedTime(), halfway);

    const int frames = static_cast<int>(LEVEL_UP_BANNER_SECONDS * 60);
    int waited = 0;
    // The counter rises with each test of the condition, including the one before the first step.
    ASSERT_TRUE(StepUntil([&] { return ++waited, score->IsLevelUpFinishedAnim(); }));
    // 31 frames had passed before the wait: 30, then 1 after the repeated request. The margin of 3
    // allows for the extra count and for rounding at the ends.
    EXPECT_NEAR(31 + waited, frames, 3);
    // One frame after the end cue the animator is back in its idle state, from which the banner
    // can be played again.
    backend.Step();
    EXPECT_EQ(score->levelUpAnimator()->currentStateName(), READOUT_IDLE);

    // And the next level-up plays it again.
    score->SetAnimation(AnimationKey::LEVEL_UP, true);
    backend.Steps(2);
    EXPECT_EQ(score->levelUpAnimator()->currentStateName(), AnimationKey::LEVEL_UP);
}

TEST_F(RoundPresentationTest, NextAdsNoticeShowsAndHides) {
    EXPECT_FALSE(Active(score->m_nextAdsUI));
    score->SetNextAdsUI(true);
    EXPECT_TRUE(Active(score->m_nextAdsUI));
    score->SetNextAdsUI(false);
    EXPECT_FALSE(Active(score->m_nextAdsUI));
}

// ---- digit helpers

TEST(ScoreDigitHelpers, DigitCountAndNthDigit) {
    // The pairs sit on both sides of each change in length, such as 9 and 10. Zero counts as one
    // digit, and the last case has the ten digits that the largest int values have.
    const struct {
        int num, digits;
    } counts[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}, {999999999, 9}, {1000000000, 10}};
    for (const auto& c : counts) EXPECT_EQ(ScoreManager::GetDigit(c.num), c.digits) << c.num;

    EXPECT_EQ(ScoreManager::GetPointDigit(1234, 1), 4);
    EXPECT_EQ(ScoreManager::GetPointDigit(1234, 2), 3);
    EXPECT_EQ(ScoreManager::GetPointDigit(1234, 4), 1);
    // A position past the front of the number gives 0 and not an error.
    EXPECT_EQ(ScoreManager::GetPointDigit(1234, 5), 0);
    EXPECT_EQ(ScoreManager::GetPointDigit(999999999, 9), 9);
}

TEST_F(RoundPresentationTest, DigitSpritesOutsideZeroToNineFallBackToZero) {
    // The first argument is the digit to show and the second the place, with 0 for the ones. A
    // value of 12 has no sprite, so 0 is shown.
    score->ChangeChainSprite(12, 0);
    EXPECT_EQ(SpriteOf(score->m_chainNumbers[0]), art::kChainDigit[0]);
    score->ChangeLevelSprite(-1, 1);
    EXPECT_EQ(SpriteOf(score->m_levelNumbers[1]), art::kLevelDigit[0]);
    score->ChangeLevelSprite(7, 1);
    EXPECT_EQ(SpriteOf(score->m_levelNumbers[1]), art::kLevelDigit[7]);
    score->ChangeLevelSprite(3, 5);  // no such digit object: nothing happens
}

}  // namespace

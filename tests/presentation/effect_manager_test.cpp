/*
 * Checks how EffectManager spawns its effects, removes them when their animation has ended, and
 * vibrates for blasts. Instances are kept in one list per kind, and CheckPlayEffect, which the
 * fixture runs every frame, takes finished ones out. Blasts also raise a shared count; together
 * with the blocks a FieldManager has set off, it decides between a short and a long vibration. The
 * first group of tests runs without a FieldManager, while BlastVibrationTest creates one and fills
 * a row of the grid for it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation.h"
#include "platform/device.h"
#include "platform/log.h"
#include "round_presentation_fixture.h"
#include "rules/animation_key.h"
#include "rules/field_manager.h"

using namespace bolubo;
using bolubo::testing::RoundPresentationTest;

namespace {

using Blast = void (EffectManager::*)(engine::Vec3);

// No FieldManager exists in this scene, so even the third and later blasts stay at 300, although
// the count rises to 5.
TEST_F(RoundPresentationTest, EveryBlastVibratesShortlyWithoutAFieldVerdict) {
    EffectManager& e = *effects;
    // Pointers to members let one loop call the five blast methods, which share a signature, on
    // the same manager.
    const Blast blasts[] = {&EffectManager::HorizontalLineEffect, &EffectManager::VerticalLineEffect,
                            &EffectManager::Diagonal_R_BlockEffect, &EffectManager::Diagonal_L_BlockEffect,
                            &EffectManager::AroundBlockEffect};
    for (Blast blast : blasts) (e.*blast)({0, 0, 0});
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>(5, 300)));
    EXPECT_EQ(effects->m_sequentiallyErasedCount, 5);
    EXPECT_EQ(effects->horizontalLineEffects().size(), 1u);
    EXPECT_EQ(effects->verticalLineEffects().size(), 1u);
    EXPECT_EQ(effects->diagonalREffects().size(), 1u);
    EXPECT_EQ(effects->diagonalLEffects().size(), 1u);
    EXPECT_EQ(effects->aroundEffects().size(), 1u);
    // The touch flash, the all-clear and the chain burst do not vibrate.
    effects->TouchEffect({0, 0, 0});
    effects->AllDeleteEffect();
    effects->ComboEffect({0, 0, 0});
    EXPECT_EQ(backend.device.vibrations.size(), 5u);
}

TEST_F(RoundPresentationTest, WithoutAVibratorABlastIsSilentAndNoError) {
    engine::SetDeviceServices(nullptr);  // a machine with nothing to rumble
    engine::Log::ClearRecent();
    effects->HorizontalLineEffect({0, 0, 0});
    GameData::PlayVibration(800);
    // Put back before the checks, so that the frames and the teardown that follow find the device
    // services again.
    engine::SetDeviceServices(&backend.device);
    EXPECT_EQ(effects->horizontalLineEffects().size(), 1u);
    // Only error lines fail the test; the missing vibrator may still be mentioned at a lower
    // level.
    for (const auto& line : engine::Log::Recent()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    EXPECT_TRUE(backend.device.vibrations.empty());
}

TEST_F(RoundPresentationTest, BlastsAndTheTouchFlashSpawnWhereAsked) {
    effects->TouchEffect({1.5f, -2.0f, 0});
    effects->VerticalLineEffect({-0.7f, 3.0f, 0});
    // Takes no position: the all-clear burst goes to the fixed point (0, 1, 0) checked below.
    effects->AllDeleteEffect();
    EXPECT_EQ(effects->touchEffects()[0]->transform().position(), engine::Vec3(1.5f, -2.0f, 0));
    EXPECT_EQ(effects->verticalLineEffects()[0]->transform().position(), engine::Vec3(-0.7f, 3.0f, 0));
    EXPECT_EQ(effects->allDeleteEffects()[0]->transform().position(), engine::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(effects->touchEffects()[0]->transform().rotation(), 0.0f);
}

TEST_F(RoundPresentationTest, BlastsTakeThePoinSizeOfTheRound) {
    // At the shipped width 9 a poin is 8/9 of its reference size.
    EXPECT_FLOAT_EQ(FieldData::POINS_SIZE, 8.0f / 9.0f);
    effects->AroundBlockEffect({0, 0, 0});
    effects->TouchEffect({0, 0, 0});
    EXPECT_FLOAT_EQ(effects->aroundEffects()[0]->transform().localScale().x, FieldData::POINS_SIZE);
    EXPECT_FLOAT_EQ(effects->aroundEffects()[0]->transform().localScale().y, FieldData::POINS_SIZE);
    // The touch flash keeps scale 1 in the same round where the blast is scaled to 8/9, so the
    // size applies by kind of effect.
    EXPECT_FLOAT_EQ(effects->touchEffects()[0]->transform().localScale().x, 1.0f);
}

// Chains 0 to 2 use template 0, then each template serves two chains: 3 and 4 use 1, 5 and 6 use
// 2, 7 and 8 use 3. From 9 on the index stays at 4, so 51 does not run past the last template.
TEST(ComboEffectChoice, TemplateGrowsWithTheChain) {
    const int expected[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};  // index = chain
    for (int chain = 0; chain <= 12; ++chain) EXPECT_EQ(EffectManager::ComboEffectIndex(chain), expected[chain]) << chain;
    EXPECT_EQ(EffectManager::ComboEffectIndex(51), 4);
}

TEST_F(RoundPresentationTest, ChainFourAndTwelvePickTheSecondAndFifthBurst) {
    // DisplayChain counts one step before it picks the burst, so 3 becomes chain 4 and uses index
    // 1. In the same way 11 becomes chain 12 and uses index 4.
    GameData::User().scoreData.SetChain(3);
    score->DisplayChain({0, 0});
    EXPECT_EQ(effects->comboEffects().back()->name(), effects->m_comboEffects[1] + "(Clone)");
    GameData::User().scoreData.SetChain(11);
    score->DisplayChain({0, 0});
    EXPECT_EQ(effects->comboEffects().back()->name(), effects->m_comboEffects[4] + "(Clone)");
    // If both templates had the same name, the two checks above could not tell a right choice from
    // a wrong one.
    EXPECT_NE(effects->m_comboEffects[1], effects->m_comboEffects[4]);
}

TEST_F(RoundPresentationTest, FinishedEffectsAreDestroyedTheFrameAfterTheirAnimationEnds) {
    effects->TouchEffect({0, 0, 0});
    // The Ref turns false once the object is destroyed, which a plain pointer could not show. The
    // animator below is a plain pointer and is read only while the flash still exists.
    const engine::Ref<engine::GameObject> flash = effects->touchEffects()[0];
    const auto* animator = flash->GetComponent<engine::Animator>();
    ASSERT_EQ(animator->currentStateName(), AnimationKey::TOUCH);

    ASSERT_TRUE(StepUntil([&] { return animator->normalizedTime() >= 1.0f; }));
    EXPECT_TRUE(flash);  // still there on the frame its animation reaches the end
    // The clean-up acts on an end reached in an earlier frame, so the flash needs this further
    // step to disappear.
    backend.Step();
    EXPECT_FALSE(flash);
    EXPECT_TRUE(effects->touchEffects().empty());
}

// Both flashes start in the same frame and so end together. Removing index 0 moves the second
// flash into that place, which the running pass does not look at again; the next pass finds it.
TEST_F(RoundPresentationTest, TheCleanUpTestsTheInstanceThatMovedUpOnTheNextFrame) {
    effects->TouchEffect({0, 0, 0});
    effects->TouchEffect({1, 0, 0});
    const auto* animator = effects->touchEffects()[0]->GetComponent<engine::Animator>();
    ASSERT_TRUE(StepUntil([&] { return animator->normalizedTime() >= 1.0f; }));
    // Both have ended; one pass takes the first, and the second, now at its place, waits a frame.
    effects->CheckPlayEffect();
    EXPECT_EQ(effects->touchEffects().size(), 1u);
    effects->CheckPlayEffect();
    EXPECT_TRUE(effects->touchEffects().empty());
}

TEST_F(RoundPresentationTest, AnEffectThatNeverReachesItsStateIsNeverDestroyed) {
    // The controller holds only the state "Elsewhere", so the animator never enters the touch
    // state that the clean-up waits for.
    auto other = std::make_shared<engine::AnimatorController>();
    other->defaultState = "Elsewhere";
    engine::AnimState s;
    s.name = "Elsewhere";
    s.length = 0.1f;
    other->states.push_back(s);
    // The lambda keeps a shared pointer to the controller, so the controller lives as long as the
    // registered template does.
    engine::Templates::Register("StrayEffect", [other](engine::GameObject& g) { g.AddComponent<engine::Animator>(other); });
    effects->m_touchEffect = "StrayEffect";
    effects->TouchEffect({0, 0, 0});
    // The state lasts 0.1 s, about 6 frames. After 120 frames its animation is long over, so time
    // alone does not remove an effect.
    backend.Steps(120);
    ASSERT_EQ(effects->touchEffects().size(), 1u);
    EXPECT_TRUE(effects->touchEffects()[0]);
}

TEST_F(RoundPresentationTest, AllClearBurstHoldsTheStepUntilItIsGone) {
    // A non-zero start value makes the later reset visible.
    effects->m_sequentiallyErasedCount = 4;
    effects->AllDeleteEffect();
    EXPECT_FALSE(effects->FinishAllDeleteEffect());
    EXPECT_EQ(effects->m_sequentiallyErasedCount, 4);
    // The query has a side effect: the call that first reports the burst as gone also sets the
    // count to 0. While the burst lives, the count stays at 4.
    ASSERT_TRUE(StepUntil([&] { return effects->FinishAllDeleteEffect(); }));
    EXPECT_EQ(effects->m_sequentiallyErasedCount, 0);
}

TEST_F(RoundPresentationTest, AllClearBurstDestroyedWithItsSceneDoesNotHoldTheStep) {
    effects->AllDeleteEffect();
    // Destroyed from outside, the burst never reaches its end. The dead reference left behind must
    // count as finished, or the step would wait for ever.
    engine::Destroy(effects->allDeleteEffects()[0].get());
    backend.Step();
    EXPECT_TRUE(effects->FinishAllDeleteEffect());
}

TEST_F(RoundPresentationTest, AMissingTemplateIsLoggedAndSpawnsNothing) {
    engine::Log::ClearRecent();
    effects->m_aroundBlockEffect = "NoSuchEffect";
    effects->AroundBlockEffect({0, 0, 0});
    // The failed spawn must not leave an empty entry in the list, which the clean-up would then
    // meet every frame.
    EXPECT_TRUE(effects->aroundEffects().empty());
    EXPECT_TRUE(engine::Log::Contains("NoSuchEffect"));
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>{300}));  // the blast is still felt
}

// ---- the blast vibration with the field's verdict

class BlastVibrationTest : public RoundPresentationTest {
protected:
    // Puts special blocks into row 10 and sets them off with a tap on the first, as the player would.
    void SetOffRow(const std::vector<int>& codes) {
        // The grid is filled cell by cell before the tap. The first code must be HORIZONTAL_LINE,
        // because the tap below goes to that block's handler.
        field = engine::GameObject::Create("FieldManager")->AddComponent<FieldManager>();
        for (int column = 0; column < static_cast<int>(codes.size()); ++column) {
            // Blocks take every second column: three codes land in columns 0, 2 and 4.
            const int c = column * 2;
            engine::GameObject* block = engine::GameObject::Create(FieldData::PoinName(codes[static_cast<size_t>(column)]));
            const engine::Vec2 slot = FieldData::FieldPos()(kRow, c);
            block->transform().SetPosition({slot.x, slot.y, 0});
            // The code and the object for a cell are written together, so the two grids describe
            // the same block.
            FieldData::Field()(kRow, c) = codes[static_cast<size_t>(column)];
            FieldData::Poins()(kRow, c) = block;
            if (column == 0) first = block->transform().position();
        }
        field->SetState(FieldManager::STATE::FLICK);
        field->OnHorizontalLineBlock(first);
        backend.device.vibrations.clear();  // the tap's own short buzz
    }

    static constexpr int kRow = 10;
    FieldManager* field = nullptr;
    engine::Vec3 first;
};

TEST_F(BlastVibrationTest, ThreeBlocksSetOffTogetherVibrateShortShortLong) {
    SetOffRow({FieldData::HORIZONTAL_LINE, FieldData::AROUND, FieldData::VERTICAL_LINE});
    // Confirms that the one tap reached all three blocks; without that the vibration check would
    // prove nothing.
    ASSERT_EQ(field->touchSpecialBlock().size(), 3u);
    // The blasts share one position here, because the vibration depends on how many there have
    // been and not on where they are.
    effects->HorizontalLineEffect(first);
    effects->AroundBlockEffect(first);
    effects->VerticalLineEffect(first);
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>{300, 300, 800}));
}

// The second blast is the last of its group and still short, so being last is not enough for the
// long vibration.
TEST_F(BlastVibrationTest, TwoBlocksBothVibrateShortly) {
    SetOffRow({FieldData::HORIZONTAL_LINE, FieldData::DIAGONAL_L});
    ASSERT_EQ(field->touchSpecialBlock().size(), 2u);
    effects->HorizontalLineEffect(first);
    effects->Diagonal_L_BlockEffect(first);
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>{300, 300}));
}

TEST_F(BlastVibrationTest, TheCountStartsAgainWithTheNextStep) {
    SetOffRow({FieldData::HORIZONTAL_LINE, FieldData::AROUND, FieldData::VERTICAL_LINE});
    effects->HorizontalLineEffect(first);
    // After the reset the next two blasts are the first and second of a new step. None is the
    // third, so the 800 does not occur although three blocks were set off.
    effects->SetSequentiallyErasedCount(0);  // a step that scores resets it
    effects->AroundBlockEffect(first);
    effects->VerticalLineEffect(first);
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>{300, 300, 300}));
}

}  // namespace

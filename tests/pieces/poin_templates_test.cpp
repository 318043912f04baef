// The poin templates: what every kind carries and how its animator answers the rules.
#include "pieces/ads_poin.h"
#include "pieces_fixture.h"
#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rules/animation_event.h"
#include "rules/base_poin.h"

using namespace piecestest;

namespace {

class TemplateTest : public PiecesTest {};

// Makes a poin straight from its template, without the generator, so tests see the template's own
// values. The templates must be registered first, which the fixture's Build does.
engine::GameObject* Spawn(int code) { return engine::Templates::Instantiate(bolubo::PoinTemplateName(code), {0, 0, 0}); }

}  // namespace

TEST_F(TemplateTest, EveryKindCarriesItsNameArtCircleBodyAndAnimator) {
    for (int code = 0; code < FieldData::MAX_POINS; ++code) {
        engine::GameObject* poin = Spawn(code);
        // Stops the test here on a missing template, as the lines below dereference the object.
        ASSERT_NE(poin, nullptr) << code;
        EXPECT_EQ(poin->name(), FieldData::PoinName(code));
        // The name has to work in both directions: code to name above, and name back to code here.
        EXPECT_EQ(PoinsGenerator::GetPoinColor(poin->name()), code);
        EXPECT_EQ(poin->GetComponent<engine::SpriteRenderer>()->sprite, engine::art::kPoinSprite[code]);
        auto* circle = poin->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->isTrigger);
        EXPECT_FLOAT_EQ(circle->radius, FieldData::POINS_RADIUS);
        EXPECT_NE(poin->GetComponent<engine::Rigidbody2D>(), nullptr);
        EXPECT_NE(poin->GetComponent<bolubo::BasePoin>(), nullptr);
        // Both sides are yes-or-no values, so a component on the wrong kind fails just as a
        // missing one does.
        EXPECT_EQ(poin->GetComponent<bolubo::AnimationEvent>() != nullptr, FieldData::IsSpecialBlock(code));
        EXPECT_EQ(poin->GetComponent<bolubo::AdsPoin>() != nullptr, code == FieldData::ADS);
        auto* animator = poin->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->currentStateName(), "Idle");
        EXPECT_FLOAT_EQ(animator->GetFloat("WalkSpeed"), 0.3f);
    }
}

TEST_F(TemplateTest, PosesFollowTheirBoolsByPriority) {
    engine::GameObject* poin = Spawn(FieldData::BLUE);
    auto* animator = poin->GetComponent<engine::Animator>();
    struct Step {
        const char* set;
        bool value;
        const char* state;
    };
    // The player's poin: held, thrown, joins the field, settles, clears.
    const Step steps[] = {
        {"Hold", true, "Hold"},   {"Hold", false, "Idle"}, {"Hold", true, "Hold"}, {"Attack", true, "Attack"},
        {"Walk", true, "Walk"},   {"Fall", true, "Fall"},  {"Fall", false, "Walk"}, {"Remove", true, "Remove"},
        {"Walk", false, "Remove"},
    };
    // The bools stay set from step to step, so each expected state is the strongest of those on at
    // that moment. Hold is still true when Attack takes over, and Walk shows again once Fall is
    // dropped. Remove beats them all, so clearing Walk at the end changes nothing.
    for (const Step& s : steps) {
        animator->SetBool(s.set, s.value);
        // The animator takes up a changed bool on the next frame, so the state is read only after
        // a step.
        backend.Step();
        EXPECT_EQ(animator->currentStateName(), s.state) << s.set << "=" << s.value;
    }
    // The clearing waits on the end of "Remove", and its look fades out.
    backend.Steps(40);
    // Forty frames are enough for the removal to play to its end.
    EXPECT_TRUE(GameData::FinishedAnim("Remove", animator));
    EXPECT_FLOAT_EQ(animator->pose().alpha, 0.0f);
    EXPECT_EQ(animator->pose().frame, engine::art::PoinFrame(FieldData::BLUE, engine::art::PoinPose::Remove, 3));
}

TEST_F(TemplateTest, WalkPaceFollowsWalkSpeedAndBlocksBlastDuringRemoval) {
    engine::GameObject* slow = Spawn(FieldData::RED);
    engine::GameObject* fast = Spawn(FieldData::RED);
    // Both start walking on the same frame, so they differ in nothing but the speed set on the
    // next line.
    for (auto* p : {slow, fast}) p->GetComponent<engine::Animator>()->SetBool("Walk", true);
    fast->GetComponent<engine::Animator>()->SetFloat("WalkSpeed", 0.7f);
    backend.Steps(31);
    const float slowTime = slow->GetComponent<engine::Animator>()->normalizedTime();
    const float fastTime = fast->GetComponent<engine::Animator>()->normalizedTime();
    // After equal time the ratio of progress is the ratio of the speeds, 0.7 / 0.3 or about 2.33,
    // however long the walk cycle is.
    EXPECT_NEAR(fastTime / slowTime, 0.7f / 0.3f, 0.01f);

    const std::pair<int, const char*> blasts[] = {
        {FieldData::HORIZONTAL_LINE, bolubo::AnimationEvent::HORIZONTAL_LINE_TRIGGER},
        {FieldData::VERTICAL_LINE, bolubo::AnimationEvent::VERTICAL_LINE_TRIGGER},
        {FieldData::DIAGONAL_L, bolubo::AnimationEvent::DIAGONAL_L_TRIGGER},
        {FieldData::DIAGONAL_R, bolubo::AnimationEvent::DIAGONAL_R_TRIGGER},
        {FieldData::AROUND, bolubo::AnimationEvent::AROUND_TRIGGER},
    };
    for (auto [code, event] : blasts) {
        // Read from the controller itself, so no block has to be spawned or removed to check its
        // event.
        const engine::AnimState* remove = bolubo::PoinAnimatorController(code)->FindState("Remove");
        ASSERT_NE(remove, nullptr);
        // Exactly one event, so a block cannot blast twice in one removal; it also guards the
        // reads of the first entry below.
        ASSERT_EQ(remove->events.size(), 1u);
        EXPECT_EQ(remove->events[0].name, event);
        // The event must come before the end of the state, so that the blast goes off while the
        // block is still being removed.
        EXPECT_LT(remove->events[0].normalizedTime, 1.0f);
    }
    // A plain colour has the same removal state but no event in it, so clearing it sets off no
    // blast.
    EXPECT_TRUE(bolubo::PoinAnimatorController(FieldData::RED)->FindState("Remove")->events.empty());
}

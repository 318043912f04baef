// The stage backdrop in the pieces' own round-scene part: stage from level, the scroll, the
// border line, the last-stage music and the skulls.
#include "pieces/round_scene_parts.h"
#include "pieces_fixture.h"
#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/ui.h"

using namespace piecestest;
using bolubo::BackGroundManager;

namespace {

class BackdropTest : public PiecesTest {
protected:
    void Build(engine::Scene& scene) override {
        bolubo::AddPiecesToRoundScene(scene);
        engine::GameObject::Create("FieldManager", &scene)->AddComponent<bolubo::FieldManager>();
        engine::GameObject::Create("AudioManager", &scene)->AddComponent<bolubo::AudioManager>();
        parent_ = engine::GameObject::Find("Poins");
    }
    BackGroundManager& backdrop() { return *BackGroundManager::Instance(); }

    // The level has to be set first, because Begin() works out the stage from it.
    void StartAt(int level) {
        user().UserLevel = level;
        backdrop().Begin();
    }
    // One frame of play as the field state machine runs it.
    void Play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            backdrop().IUpdate();
            backend.Step();
        }
    }
    float PictureY(int i) const { return Picture(i)->GetComponent<engine::RectTransform>()->anchoredPosition.y; }
    // Found by object name, not by position: the two pictures swap places on a scroll, so after
    // one scroll it is BackGround1 that is in view.
    engine::GameObject* Picture(int i) const {
        return engine::GameObject::Find(i == 0 ? "BackGround0" : "BackGround1");
    }
    std::string SpriteOf(const engine::GameObject* picture) const { return picture->GetComponent<engine::Image>()->sprite; }
    float BorderLineRectY() const {
        return engine::GameObject::Find("BoderLine")->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    }
    // The line is drawn half a row away from BORDER_LINE_Y. The value is read at the call, so the
    // result follows the line as stages move it.
    float ExpectedLineY() const {
        const auto* canvas = engine::GameObject::Find("BackGroundCanvas")->GetComponent<engine::RectTransform>();
        return GameData::WorldToUI(*canvas, {0, FieldData::BORDER_LINE_Y + FieldData::POIN_INTERVAL_Y * 0.5f, 0}).y;
    }
    // Needs a piece at this cell, so the test has to call Paint() first.
    float WalkSpeed() { return PoinAt(5, 0)->GetComponent<engine::Animator>()->GetFloat("WalkSpeed"); }
};

}  // namespace

TEST_F(BackdropTest, StageFollowsTheStartingLevel) {
    struct Case {
        int level, stage;
    };
    // Pairs of levels sit on both sides of a change: 18 and 19, 38 and 39, 78 and 79. Level 199
    // shows that stage 4 is the last.
    const Case cases[] = {{0, 0}, {18, 0}, {19, 1}, {38, 1}, {39, 2}, {59, 3}, {78, 3}, {79, 4}, {199, 4}};
    for (const Case& c : cases) {
        user().UserStage = 3;  // whatever the last round left
        StartAt(c.level);
        EXPECT_EQ(user().UserStage, c.stage) << "level " << c.level;
        EXPECT_EQ(backdrop().stage(), c.stage);
        EXPECT_EQ(SpriteOf(Picture(0)), engine::art::kBackdrop[c.stage]);
        // The second picture waits with the next stage. Stage 4 has none after it, so min() holds
        // the index at 4 and both pictures are alike.
        EXPECT_EQ(SpriteOf(Picture(1)), engine::art::kBackdrop[std::min(c.stage + 1, 4)]);
        // The second picture waits one scroll higher: a scroll moves both down by 1536, and 1416
        // less 1536 is the -120 where the first one stands.
        EXPECT_FLOAT_EQ(PictureY(0), -BackGroundManager::OFFSET);
        EXPECT_FLOAT_EQ(PictureY(1), 1416.0f);
    }
}

TEST_F(BackdropTest, LateStartHasTheBorderLineThreeRowsDownFromTheFirstFrame) {
    StartAt(80);
    EXPECT_EQ(backdrop().stage(), 4);
    EXPECT_EQ(SpriteOf(Picture(0)), engine::art::kBackdrop[4]);
    EXPECT_EQ(SpriteOf(Picture(1)), engine::art::kBackdrop[4]);
    Play();
    // No scroll runs on a late start, so the line is not moved stage by stage and the start has to
    // put it in place: three rows for stage 4, not four.
    EXPECT_FLOAT_EQ(FieldData::BORDER_LINE_Y, FieldData::DEF_BODER_LINE + 3 * FieldData::POIN_INTERVAL_Y);
    EXPECT_NEAR(BorderLineRectY(), ExpectedLineY(), 1e-3f);
    EXPECT_FALSE(backdrop().isScrolling());
    Play(400);
    EXPECT_FLOAT_EQ(PictureY(0), -BackGroundManager::OFFSET) << "stage 4 never scrolls";
    EXPECT_FLOAT_EQ(FieldData::BORDER_LINE_Y, FieldData::DEF_BODER_LINE + 3 * FieldData::POIN_INTERVAL_Y);
}

TEST_F(BackdropTest, PassingLevel19ScrollsForFiveSecondsAtTheHighWalkSpeed) {
    Paint({"R"}, 5);
    StartAt(18);
    Play(10);
    EXPECT_FLOAT_EQ(FieldData::BORDER_LINE_Y, FieldData::DEF_BODER_LINE);
    const float lineAtStart = BorderLineRectY();
    EXPECT_NEAR(lineAtStart, ExpectedLineY(), 1e-3f);
    // Kept as pointers, since the pictures trade places during the test and the names of the
    // variables describe the start.
    engine::GameObject* inView = Picture(0);
    engine::GameObject* above = Picture(1);

    user().UserLevel = 19;
    Play();
    EXPECT_EQ(user().UserStage, 1);
    EXPECT_TRUE(backdrop().isScrolling());
    EXPECT_FLOAT_EQ(WalkSpeed(), 0.7f);
    EXPECT_FLOAT_EQ(FieldData::BORDER_LINE_Y, FieldData::DEF_BODER_LINE + FieldData::POIN_INTERVAL_Y);
    EXPECT_NEAR(BorderLineRectY(), ExpectedLineY(), 1e-3f);
    EXPECT_LT(BorderLineRectY(), lineAtStart);

    // Starts at 1 because the Play() above already ran the first frame of the scroll. The limit of
    // 1000 ends the loop if the scroll never stops.
    int frames = 1;
    while (backdrop().isScrolling() && frames < 1000) {
        if (frames == 150) {  // halfway
            // Half of 1536 is 768, so the pictures stand near -888 and 648. A frame moves them
            // about 5.12, so a tolerance of 1 would catch a scroll that is one frame off.
            EXPECT_NEAR(inView->GetComponent<engine::RectTransform>()->anchoredPosition.y, -120 - 768, 1.0f);
            EXPECT_NEAR(above->GetComponent<engine::RectTransform>()->anchoredPosition.y, 1416 - 768, 1.0f);
            EXPECT_FLOAT_EQ(WalkSpeed(), 0.7f);
        }
        Play();
        ++frames;
    }
    EXPECT_NEAR(frames, 300, 1) << "five seconds";
    EXPECT_EQ(backdrop().stage(), 1);
    EXPECT_FLOAT_EQ(WalkSpeed(), 0.3f);
    // The pictures have swapped: the one that came down is in view.
    EXPECT_NEAR(above->GetComponent<engine::RectTransform>()->anchoredPosition.y, -120, 6.0f);
    EXPECT_EQ(SpriteOf(above), engine::art::kBackdrop[1]);
    EXPECT_EQ(SpriteOf(inView), engine::art::kBackdrop[2]) << "the picture that left waits with the next stage";
    Play(100);
    EXPECT_EQ(backdrop().stage(), 1);
    EXPECT_FLOAT_EQ(WalkSpeed(), 0.3f);
}

TEST_F(BackdropTest, AJumpOfTwoStagesScrollsTwiceAndMovesTheLineTwice) {
    StartAt(0);
    user().UserLevel = 45;
    Play();
    EXPECT_EQ(user().UserStage, 1);
    Play();
    EXPECT_EQ(user().UserStage, 2) << "one stage per frame";
    // The line is already two rows down on the second frame, although the first scroll is still
    // running.
    EXPECT_FLOAT_EQ(FieldData::BORDER_LINE_Y, FieldData::DEF_BODER_LINE + 2 * FieldData::POIN_INTERVAL_Y);
    int frames = 2;
    while (backdrop().isScrolling() && frames < 2000) {
        Play();
        ++frames;
    }
    // Two scrolls of about 300 frames make 600, so they run one after the other and not together.
    // After the two swaps BackGround0 is back in view.
    EXPECT_NEAR(frames, 600, 2);
    EXPECT_EQ(backdrop().stage(), 2);
    EXPECT_EQ(SpriteOf(Picture(0)), engine::art::kBackdrop[2]);
}

TEST_F(BackdropTest, ReachingLevel79SwitchesToTheLastStageMusicAtOnce) {
    auto* audio = bolubo::AudioManager::Instance();
    StartAt(78);
    audio->PlayMainBGM();
    backend.Step();
    EXPECT_EQ(engine::MusicPlayer::clip(), bolubo::AudioKey::MAIN_BGM);
    Play(5);
    EXPECT_EQ(engine::MusicPlayer::clip(), bolubo::AudioKey::MAIN_BGM);
    user().UserLevel = 79;
    // IUpdate() is called without a backend step, so the music has to change inside this very
    // call.
    backdrop().IUpdate();
    EXPECT_EQ(user().UserStage, 4);
    EXPECT_EQ(engine::MusicPlayer::clip(), "LastStageBgm_1");
    EXPECT_TRUE(engine::MusicPlayer::isPlaying());
}

TEST_F(BackdropTest, SkullsGrowAndDriftWithThePoinsPastTheLine) {
    StartAt(0);
    engine::GameObject* skulls[2] = {engine::GameObject::Find("Skull0"), engine::GameObject::Find("Skull1")};
    // The resting places are read before the animation starts, as the drift below is measured from
    // them.
    const engine::Vec2 home[2] = {backdrop().skullDefalutPos(0), backdrop().skullDefalutPos(1)};
    backdrop().PlaySkullAnimation(false, 0);
    EXPECT_FALSE(backdrop().isSkullsAnimation());

    backdrop().PlaySkullAnimation(true, 0.3f);
    backend.Step();
    // The skulls drift towards opposite sides, skull 0 by +15 and skull 1 by -15 in x, while both
    // gain 15 in y.
    const float dx[2] = {15, -15};
    for (int i = 0; i < 2; ++i) {
        auto* animator = skulls[i]->GetComponent<engine::Animator>();
        EXPECT_TRUE(animator->GetBool("Move"));
        EXPECT_FLOAT_EQ(animator->GetFloat("MoveSpeed"), 0.3f);
        EXPECT_EQ(animator->currentStateName(), "Move");
        EXPECT_FLOAT_EQ(skulls[i]->transform().localScale().x, 1.3f);
        EXPECT_FLOAT_EQ(skulls[i]->transform().localScale().y, 1.3f);
        const engine::Vec2 at = skulls[i]->GetComponent<engine::RectTransform>()->anchoredPosition;
        EXPECT_NEAR(at.x, home[i].x + dx[i], 1e-4f);
        EXPECT_NEAR(at.y, home[i].y + 15, 1e-4f);
    }
    backdrop().PlaySkullAnimation(false, 0);
    backend.Step();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(skulls[i]->GetComponent<engine::Animator>()->GetBool("Move"));
        EXPECT_FLOAT_EQ(skulls[i]->transform().localScale().x, 1.3f) << "left as it was";
    }
}

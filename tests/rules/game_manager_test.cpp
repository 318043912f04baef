// The round loop: opening, pause, suspension, the level-up sequence, game over, the ads-poin
// offer and the ways out of a round.
#include "online/ads_manager.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "rules/animation_event.h"
#include "rules/game_manager.h"
#include "rules/game_over_manager.h"
#include "rules/opening_manager.h"
#include "rules/round_fixture.h"
#include "shell/message_box_manager.h"
#include "shell/save_key.h"

using namespace roundtest;
using bolubo::GAME_STATE;
using bolubo::GameData;
using bolubo::GameManager;
using bolubo::GameOverManager;
using bolubo::MessageBoxManager;
using bolubo::MODE_TYPE;
using bolubo::SaveData;

namespace {

// Builds a whole round scene, so the game manager drives the field, the generator and the pop-ups
// as frames are stepped. Tests set a starting state, step the backend and read the managers. Exits
// lead to bare title and score scenes, which need nothing but a registered name.
class RoundLoop : public RoundTest {
protected:
    std::string SceneName() const override { return GameData::Scene_Main; }
    void RegisterScenes() override {
        engine::SceneManager::Register(GameData::Scene_Title, [](engine::Scene&) {});
        engine::SceneManager::Register(GameData::Scene_Score, [](engine::Scene&) {});
        // Dialogs are made from this template, so it has to be registered before any test opens
        // one.
        MessageBoxManager::RegisterTemplate();
    }
    void Build(engine::Scene& scene) override {
        RoundTest::Build(scene);
        engine::GameObject::Create("OpeningManager", &scene)->AddComponent<bolubo::OpeningManager>();
        auto* gameOver = engine::GameObject::Create("GameOverManager", &scene)->AddComponent<GameOverManager>();
        gameOver->m_gameOverPopUp = engine::GameObject::Create("PopUp", &scene);
        gameOver->m_newRecord = engine::GameObject::Create("NewRecord", &scene);
        gameOver->m_scoreButton = engine::GameObject::Create("ScoreButton", &scene);
        // The hook runs before the game manager is created, so managers added by a subclass are
        // already in the scene by then.
        BuildExtras(scene);
        auto* game = engine::GameObject::Create("GameManager", &scene)->AddComponent<GameManager>();
        game->m_pausePanel = engine::GameObject::Create("PausePanel", &scene);
        game->m_resumePanel = engine::GameObject::Create("ResumePanel", &scene);
        // The tests read activeSelf to see whether a prompt is shown, so both panels have to start
        // hidden.
        game->m_pausePanel->SetActive(false);
        game->m_resumePanel->SetActive(false);
    }
    virtual void BuildExtras(engine::Scene&) {}
    // The loop starts with the scene's first frame; without a banner the opening ends at once.
    void AfterBoot() override { backend.Step(); }

    // Looks the manager up on each call and dereferences it without a check, so a scene with a
    // live manager must be active.
    GameManager& game() { return *GameManager::Instance(); }
    GameOverManager& gameOver() { return *GameOverManager::Instance(); }
    // Serves as a running mark: two equal readings mean that the generator did not run in between.
    // The value itself is not tested.
    int GeneratorTicks() { return generator().fps(); }

    // The loss of focus lasts for this one frame. Later steps use the default input again, which
    // brings the focus back.
    void LoseFocus() {
        engine::InputFrame frame;
        frame.focused = false;
        backend.Step(frame);
    }
    void TenPoinsBelowTheLine() {
        // MAX_OUT_POINS is just enough to lose the round. Only y is lowered to count as below the
        // line; the shared x of 0 does not matter to that test.
        for (int k = 0; k < FieldData::MAX_OUT_POINS; ++k) {
            auto* poin = Place(25 + k / 9, k % 9, k % 2 ? FieldData::RED : FieldData::GREEN);
            poin->transform().SetPosition({0, -5.5f, 0});
        }
    }
    // Gives null when no dialog exists. A box that was just answered stays around for some frames,
    // so step past it before looking for a new one.
    MessageBoxManager* Dialog() { return engine::FindObjectOfType<MessageBoxManager>(); }
};

}  // namespace

// The single frame run after boot is enough to pass the opening and reach PLAY. One more frame
// takes the field to aiming.
TEST_F(RoundLoop, WithoutABannerPlayBeginsAtOnceWithTheMusic) {
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_EQ(engine::MusicPlayer::clip(), bolubo::AudioKey::MAIN_BGM);
    EXPECT_TRUE(engine::MusicPlayer::isPlaying());
    // The fallback of -1 tells a key that was never written from a stored answer.
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::IsFirstPlaying, -1), GameData::PLAY_FIRST_NO);
    backend.Step();
    EXPECT_EQ(field().state(), STATE::FLICK) << "the first throw is being aimed";
}

// The states are set directly and no frame runs in between, so each check sees the button's own
// guard. The poin advertisement must respect the same limit as the pause button: a pause taken
// during the opening or after the loss would stop a round that is not being played.
TEST_F(RoundLoop, PauseWorksOnlyDuringPlayAndTheLevelUp) {
    for (GAME_STATE s : {GAME_STATE::OPENING, GAME_STATE::START, GAME_STATE::OVER, GAME_STATE::ADS}) {
        SCOPED_TRACE(bolubo::ToString(s));
        game().SetState(s);
        game().OnPauseButton();
        EXPECT_FALSE(game().isPause());
        EXPECT_FALSE(game().m_pausePanel->activeSelf());
        game().BeginPoinAds();
        EXPECT_FALSE(game().isPause());
    }
    for (GAME_STATE s : {GAME_STATE::PLAY, GAME_STATE::LEVEL_UP}) {
        SCOPED_TRACE(bolubo::ToString(s));
        game().SetState(s);
        game().OnPauseButton();
        EXPECT_TRUE(game().isPause());
        EXPECT_TRUE(game().m_pausePanel->activeSelf());
        game().OnReStartButton();
        EXPECT_FALSE(game().isPause());
        EXPECT_FALSE(game().m_pausePanel->activeSelf());
    }
}

TEST_F(RoundLoop, APauseFreezesTheFieldTheGeneratorAndTheMusic) {
    game().SetState(GAME_STATE::PLAY);
    // MOVE turns into MOVE_FALL on the next running frame, as the end of this test shows. A field
    // still in MOVE after five frames is therefore really frozen.
    field().SetState(STATE::MOVE);
    // Cleared so that the list holds just the sound of the pause button.
    backend.audio.events.clear();
    game().OnPauseButton();
    EXPECT_EQ(Effects(), std::vector<std::string>{"PoinHitSE"});
    EXPECT_FALSE(engine::MusicPlayer::isPlaying());
    const int ticks = GeneratorTicks();
    backend.Steps(5);
    EXPECT_EQ(field().state(), STATE::MOVE);
    EXPECT_EQ(GeneratorTicks(), ticks);
    // A pause is a flag beside the state, not a state of its own, so the game still reads PLAY and
    // needs nothing restored on resume.
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);

    game().OnReStartButton();
    EXPECT_TRUE(engine::MusicPlayer::isPlaying());
    backend.Step();
    EXPECT_EQ(field().state(), STATE::MOVE_FALL);
    EXPECT_NE(GeneratorTicks(), ticks);
}

// Two things are tracked apart. The suspended flag ends as soon as the focus returns, but the game
// stays in START behind the resume panel until the player taps, so the field and the generator do
// not run on before the player is ready.
TEST_F(RoundLoop, LosingFocusDuringPlayWaitsForATapToResume) {
    field().SetState(STATE::MOVE);
    LoseFocus();
    EXPECT_EQ(game().state(), GAME_STATE::START);
    EXPECT_TRUE(game().isSuspended());
    const int ticks = GeneratorTicks();
    backend.Steps(4);
    EXPECT_FALSE(game().isSuspended()) << "the focus came back";
    EXPECT_EQ(game().state(), GAME_STATE::START);
    EXPECT_TRUE(game().m_resumePanel->activeSelf());
    EXPECT_EQ(field().state(), STATE::MOVE) << "nothing moves while the prompt is shown";
    EXPECT_EQ(GeneratorTicks(), ticks);

    // The tap is consumed by the next frame, which hides the panel and returns to PLAY. One more
    // frame is allowed for the field to move.
    backend.pointer().Tap({540, 960});
    backend.Steps(1);
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_FALSE(game().m_resumePanel->activeSelf());
    backend.Step();
    EXPECT_EQ(field().state(), STATE::MOVE_FALL);
}

// States other than play have nothing to resume, so OnSuspend leaves them alone. A round that is
// already paused needs no second prompt: the pause panel covers it, and the state must stay PLAY.
TEST_F(RoundLoop, LosingFocusOutsidePlayOrWhilePausedChangesNothing) {
    for (GAME_STATE s : {GAME_STATE::OPENING, GAME_STATE::ADS}) {
        SCOPED_TRACE(bolubo::ToString(s));
        game().SetState(s);
        game().OnSuspend();
        EXPECT_EQ(game().state(), s);
        EXPECT_FALSE(game().isSuspended());
    }
    game().SetState(GAME_STATE::PLAY);
    game().OnPauseButton();
    LoseFocus();
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_FALSE(game().isSuspended());
}

// The field reports the level-up and the loop then holds it until the banner's cue arrives. Only
// after that is the shown level set, from 0 to 2 since 30 pays for two levels of 12, and the two
// rows from START_VALUE cleared. At the shipped width those are rows 4 and 5, so PR and BG go and
// YP in row 6 stays.
TEST_F(RoundLoop, TheLevelUpWaitsForTheBannerThenShowsTheLevelAndClearsTwoRows) {
    const int s = FieldData::START_VALUE;
    Draw(2, {"RB", "GY", "PR", "BG", "YP"});  // rows 2..6: rows 4 and 5 are the top chain rows
    field().SetTotalDeletePoins(30);
    // From CREATE, one frame with enough poins counted is all it takes to raise the level-up.
    field().SetState(STATE::CREATE);
    backend.Step();
    ASSERT_EQ(game().state(), GAME_STATE::LEVEL_UP);
    backend.Steps(5);
    EXPECT_EQ(game().state(), GAME_STATE::LEVEL_UP) << "the banner is still running";
    EXPECT_EQ(GameData::User().UserLevel, 0);

    // The banner's last cue.
    auto* cue = engine::GameObject::Create("LevelUpUI")->AddComponent<bolubo::AnimationEvent>();
    // The cue comes from a component made for the test, since no real banner plays here. Without
    // it the loop would stay in LEVEL_UP.
    cue->OnAnimationEvent(bolubo::AnimationEvent::LEVEL_UP_TRIGGER);
    backend.Step();
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_EQ(GameData::User().UserLevel, 2);
    // The cleared rows leave the field in DELETE, so it goes through its usual removal and fall
    // before the next poin is created.
    EXPECT_EQ(field().state(), STATE::DELETE);
    EXPECT_EQ(Read(s, 2), (std::vector<std::string>{".........", "........."}));
    EXPECT_EQ(Read(s + 2, 1), std::vector<std::string>{"YP......."});
}

// A round sent to the background during the banner takes the level-up up again after the tap:
// the level is set and the two rows are cleared, whether the banner ended meanwhile or after.
TEST_F(RoundLoop, LosingFocusDuringTheLevelUpResumesTheLevelUpAfterTheTap) {
    for (const bool bannerEndsWhileAway : {true, false}) {
        SCOPED_TRACE(bannerEndsWhileAway ? "the banner ends while away" : "the banner ends after the tap");
        // Each pass needs a fresh round, because the previous one ends at level 2 with its rows
        // cleared. The framework has already called SetUp once and will call TearDown once more at
        // the end, so both must tolerate two calls in a row.
        SetUp();
        const int s = FieldData::START_VALUE;
        Draw(2, {"RB", "GY", "PR", "BG", "YP"});
        field().SetTotalDeletePoins(30);
        field().SetState(STATE::CREATE);
        backend.Step();
        ASSERT_EQ(game().state(), GAME_STATE::LEVEL_UP);
        backend.Steps(3);
        // The loss of focus replaces LEVEL_UP with START, so the loop has to remember that a
        // level-up was under way. Returning to plain PLAY would lose the new level and the two
        // cleared rows.
        LoseFocus();
        ASSERT_EQ(game().state(), GAME_STATE::START);
        auto* cue = engine::GameObject::Create("LevelUpUI")->AddComponent<bolubo::AnimationEvent>();
        // In this pass the banner is over before the tap, so its end must still be known when the
        // loop comes back to the level-up.
        if (bannerEndsWhileAway) cue->OnAnimationEvent(bolubo::AnimationEvent::LEVEL_UP_TRIGGER);
        backend.Steps(4);
        EXPECT_EQ(GameData::User().UserLevel, 0) << "nothing of the level-up happens behind the prompt";

        backend.pointer().Tap({540, 960});
        backend.Steps(1);
        // With the banner still running, the tap leads back to LEVEL_UP and the wait for the cue
        // continues.
        if (!bannerEndsWhileAway) {
            EXPECT_EQ(game().state(), GAME_STATE::LEVEL_UP) << "the banner goes on";
            cue->OnAnimationEvent(bolubo::AnimationEvent::LEVEL_UP_TRIGGER);
        }
        backend.Steps(2);
        EXPECT_EQ(game().state(), GAME_STATE::PLAY);
        EXPECT_EQ(GameData::User().UserLevel, 2) << "the level is shown and set";
        EXPECT_EQ(Read(s, 2), (std::vector<std::string>{".........", "........."})) << "the two rows are cleared";
        TearDown();
    }
}

TEST_F(RoundLoop, TheLastLevelAnnouncesTheAdvertisement) {
    auto* mark = engine::GameObject::Create("NextAds");
    mark->SetActive(false);
    bolubo::ScoreManager::Instance()->m_nextAdsUI = mark;
    // Level 198 costs 80, so the total of 80 reaches level 199 with nothing left over.
    field().SetLevelUpIndex(198);
    field().SetTotalDeletePoins(80);
    field().SetState(STATE::CREATE);
    backend.Step();
    ASSERT_EQ(game().state(), GAME_STATE::LEVEL_UP);
    backend.Step();
    // The count is now 0, far below the 450 that shows the mark during play. Here it is reaching
    // the last level that turns it on.
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FALSE(game().isAdsPending()) << "the shipped table never makes a level-up advertisement due";
    // Ends the banner through the score manager's animation flag, in place of the cue that the
    // other level-up tests use.
    bolubo::ScoreManager::Instance()->SetAnimation("LevelUp", false);
    backend.Step();
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_EQ(GameData::User().UserLevel, 199);
}

// The generator stands still behind the tap prompt but keeps running in ADS as well as in PLAY.
// Each row takes its reading after setting the state, so the ticks of the row before do not count.
TEST_F(RoundLoop, TheGeneratorRunsFromPlayOnWhileNotPaused) {
    struct Case {
        GAME_STATE state;
        bool runs;
    };
    const Case cases[] = {{GAME_STATE::START, false}, {GAME_STATE::ADS, true}, {GAME_STATE::PLAY, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(bolubo::ToString(c.state));
        game().SetState(c.state);
        const int ticks = GeneratorTicks();
        backend.Step();
        EXPECT_EQ(GeneratorTicks() != ticks, c.runs);
    }
}

// Both answers end the pause, but they treat the poin differently: No leaves ADS in the cell, so
// the offer can be made again, while Yes turns it into OJAMA. The scene has no advertisement
// manager, so accepting has nothing to wait for and the round resumes at once.
TEST_F(RoundLoop, AdsPoinOfferPausesTheRoundAndKeepsThePoinWhenDeclined) {
    backend.Step();
    ASSERT_EQ(field().state(), STATE::FLICK);
    Place(10, 4, FieldData::ADS);
    const engine::Vec3 pos = FieldData::FieldPos()(10, 4);

    field().OnAdsPoin(pos);
    EXPECT_TRUE(game().isPause());
    MessageBoxManager* box = Dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Message(), "広告を観て特殊ブロックを増やしますか？");
    box->NoButton_OnClick();
    EXPECT_FALSE(game().isPause());
    EXPECT_EQ(FieldData::Field()(10, 4), FieldData::ADS);
    EXPECT_EQ(field().state(), STATE::FLICK);
    // Without these frames Dialog could still find the box that was just answered, and the second
    // answer would go to it.
    backend.Steps(10);  // the dialog closes itself

    field().OnAdsPoin(pos);
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->YesButton_OnClick();
    EXPECT_EQ(FieldData::Field()(10, 4), FieldData::OJAMA);
    EXPECT_FALSE(game().isPause()) << "with no advertisement to show the round resumes";
    EXPECT_EQ(field().state(), STATE::FLICK);
}

// --- game over

struct GameOverCase {
    // Each row gives the record before the round, the score reached, and the record and widgets
    // expected afterwards.
    const char* name;
    MODE_TYPE mode;
    int stored, score;
    bool newRecord;
    int storedAfter;
    bool scoreButton;
};

// The test framework finds this overload through the parameter's type and prints the name in place
// of the raw bytes of the struct.
void PrintTo(const GameOverCase& c, std::ostream* os) { *os << c.name; }

// A parameterised test needs both bases: the round fixture and the interface that supplies
// GetParam.
class GameOver : public RoundLoop, public ::testing::WithParamInterface<GameOverCase> {};

// The loss takes two frames: the first reaches OVER and stops the music, the second shows the
// pop-up and settles the record. A score of 500 against a stored 500 is no new record, and the
// stage modes leave the stored value alone.
TEST_P(GameOver, ThePopUpShowsOnceAndKeepsOnlyAStrictlyHigherScore) {
    const GameOverCase& c = GetParam();
    GameData::ModeType = c.mode;
    SaveData::SetInt(bolubo::SaveKey::HighScore, c.stored);
    score().SetScore(c.score);
    // Both are hidden first, so finding one active later shows that the game-over step turned it
    // on.
    gameOver().m_gameOverPopUp->SetActive(false);
    gameOver().m_newRecord->SetActive(false);

    TenPoinsBelowTheLine();
    backend.Step();
    ASSERT_EQ(game().state(), GAME_STATE::OVER);
    EXPECT_FALSE(engine::MusicPlayer::isPlaying());
    backend.Step();
    EXPECT_TRUE(gameOver().m_gameOverPopUp->activeSelf());
    EXPECT_EQ(gameOver().m_newRecord->activeSelf(), c.newRecord);
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, 0), c.storedAfter);
    if (c.newRecord) {
        EXPECT_EQ(score().HighScore(), c.score);
    }
    EXPECT_EQ(gameOver().m_scoreButton->activeSelf(), c.scoreButton);

    // Only once: a record set meanwhile is not written again.
    SaveData::SetInt(bolubo::SaveKey::HighScore, 0);
    gameOver().m_scoreButton->SetActive(true);
    backend.Step();
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, 0), 0);
    EXPECT_EQ(gameOver().m_scoreButton->activeSelf(), c.scoreButton) << "hidden every frame in the stage modes";
    EXPECT_EQ(game().state(), GAME_STATE::OVER);
}

// Test names may hold only letters, digits and underscores, so the readable case names cannot be
// used and the index stands in.
INSTANTIATE_TEST_SUITE_P(
    Rounds, GameOver,
    ::testing::Values(GameOverCase{"score attack, a new record", MODE_TYPE::SCORE_ATTACK, 400, 500, true, 500, true},
                      GameOverCase{"score attack, equal to the record", MODE_TYPE::SCORE_ATTACK, 500, 500, false, 500, true},
                      GameOverCase{"score attack, below the record", MODE_TYPE::SCORE_ATTACK, 800, 500, false, 800, true},
                      GameOverCase{"normal mode keeps no high score", MODE_TYPE::NORMAL, 0, 500, false, 0, false},
                      GameOverCase{"expert mode keeps no high score", MODE_TYPE::EXPERT, 0, 500, false, 0, false}),
    [](const auto& info) { return std::to_string(info.index); });

// The danger level decides how many effects are wanted, but they start one at a time, each after
// the one before has played to its end. At 0.4 two are wanted and at 0.3 just the first, so the
// second is switched off again while the first stays on.
TEST_F(RoundLoop, DangerEffectsGrowOneAfterAnotherAndShrinkWithTheDanger) {
    game().SetState(GAME_STATE::ADS);  // keeps the field from reporting its own danger level
    std::array<engine::Animator*, GameOverManager::EFFECT_COUNT> effects{};
    for (int i = 0; i < GameOverManager::EFFECT_COUNT; ++i) {
        auto* object = engine::GameObject::Create("Effect" + std::to_string(i));
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->defaultState = "Idle";
        // Three frames long, so the four steps used below are enough to finish one effect.
        controller->states = {MakeState("Idle", 1, true), MakeState("GameOverEffect", 3.0f / 60.0f, false)};
        controller->transitions = {WhenBool("Idle", "GameOverEffect", "GameOverEffect", true),
                                   WhenBool("GameOverEffect", "Idle", "GameOverEffect", false)};
        effects[static_cast<size_t>(i)] = object->AddComponent<engine::Animator>(controller);
        gameOver().m_gameOverEffectAnimator[static_cast<size_t>(i)] = effects[static_cast<size_t>(i)];
    }
    // Reads the request flag, which is set as soon as an effect is started, not whether its clip
    // has ended.
    auto on = [&](int i) { return effects[static_cast<size_t>(i)]->GetBool("GameOverEffect"); };

    gameOver().GameOverEffectAnimation(0.1f);
    EXPECT_FALSE(on(0));
    gameOver().GameOverEffectAnimation(0.4f);
    EXPECT_TRUE(on(0));
    EXPECT_FALSE(on(1)) << "the second waits for the first to finish";
    backend.Steps(4);
    gameOver().GameOverEffectAnimation(0.4f);
    EXPECT_TRUE(on(1));
    EXPECT_FALSE(on(2)) << "0.4 reaches two effects only";
    backend.Steps(4);
    gameOver().GameOverEffectAnimation(0.3f);
    EXPECT_TRUE(on(0));
    EXPECT_FALSE(on(1));

    // The game-over animation drives every effect to its end before its own clip.
    auto* banner = engine::GameObject::Create("GameOverUI");
    gameOver().m_gameOverAnimator = banner->AddComponent<engine::Animator>(OneShotController("Idle", 60));
    // GameOverAnimation has to be called each frame, as it starts the next effect only once the
    // previous one is done. Sixty frames leave ample time for the whole chain.
    for (int frame = 0; frame < 60; ++frame) {
        gameOver().GameOverAnimation();
        backend.Step();
    }
    for (int i = 0; i < GameOverManager::EFFECT_COUNT; ++i) EXPECT_TRUE(GameData::FinishedAnim("GameOverEffect", effects[static_cast<size_t>(i)]));
    gameOver().GameOverAnimation();
    EXPECT_TRUE(gameOver().m_gameOverAnimator->GetBool("GameOver"));

    // Pausing hides the effects by scaling them to zero, and ReStart puts the scale back to one.
    gameOver().Pause();
    EXPECT_EQ(effects[3]->gameObject().transform().localScale().x, 0.0f);
    gameOver().ReStart();
    EXPECT_EQ(effects[3]->gameObject().transform().localScale().x, 1.0f);
}

// --- ways out of a round

struct ExitCase {
    const char* name;
    MODE_TYPE mode;
    // A member function pointer lets one test body cover the title, score and retry buttons, which
    // share the same signature.
    void (GameManager::*exit)(bool);
    bool isInitScore;
    const char* scene;
    int scoreAfter;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class WaysOut : public RoundLoop, public ::testing::WithParamInterface<ExitCase> {};

// The first exit sets a latch and asks for its scene, which becomes active on the next step. Until
// then the old round is still alive, so a second button press must not replace the scene or touch
// the score again.
TEST_P(WaysOut, LeaveOnceForTheirSceneWithTheScoreKeptOrReset) {
    const ExitCase& c = GetParam();
    GameData::ModeType = c.mode;
    // With advertisements off, the request for the scene follows directly from the button, so it
    // can be checked before any frame runs.
    GameData::AdsFlg = false;
    score().SetScore(1234);
    (game().*c.exit)(c.isInitScore);
    EXPECT_TRUE(game().doOnceFlg());
    EXPECT_EQ(engine::SceneManager::pendingScene(), c.scene);
    EXPECT_EQ(score().Score(), c.scoreAfter);

    // Any further way out is ignored.
    game().Retry(true);
    game().OnScoreButton(false);
    EXPECT_EQ(engine::SceneManager::pendingScene(), c.scene);
    backend.Step();
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), c.scene);
}

// In score attack the score survives unless a reset is asked for. The stage modes drop it even
// when the flag is false, as the rows with NORMAL and EXPERT show.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WaysOut,
    ::testing::Values(
        ExitCase{"title keeps a score-attack score", MODE_TYPE::SCORE_ATTACK, &GameManager::OnReturnTitleButton, false, "03_Title", 1234},
        ExitCase{"title resets when asked", MODE_TYPE::SCORE_ATTACK, &GameManager::OnReturnTitleButton, true, "03_Title", 0},
        ExitCase{"title resets in a stage mode", MODE_TYPE::NORMAL, &GameManager::OnReturnTitleButton, false, "03_Title", 0},
        ExitCase{"score scene keeps a score-attack score", MODE_TYPE::SCORE_ATTACK, &GameManager::OnScoreButton, false, "05_MyScore", 1234},
        ExitCase{"score scene resets in a stage mode", MODE_TYPE::EXPERT, &GameManager::OnScoreButton, false, "05_MyScore", 0},
        ExitCase{"a fresh retry", MODE_TYPE::SCORE_ATTACK, &GameManager::OnRetryButton, true, "07_Main", 0}),
    [](const auto& info) { return std::to_string(info.index); });

// No frame runs before the check, so the button itself must change the music and not the scene it
// leads to.
TEST_F(RoundLoop, TheScoreSceneStartsTheTitleMusic) {
    game().OnScoreButton(false);
    EXPECT_EQ(engine::MusicPlayer::clip(), bolubo::AudioKey::TITLE_BGM);
}

// Passing false opens the offer to continue in place of an immediate retry. Declining leaves the
// continuation flag down, so the next round begins afresh.
TEST_F(RoundLoop, TheContinueOfferRetriesAfreshWhenDeclined) {
    score().SetScore(700);
    game().OnRetryButton(false);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->Message(), engine::Tr(GameManager::RETRY_MESSAGE));
    EXPECT_TRUE(engine::SceneManager::pendingScene().empty()) << "nothing happens before the answer";
    Dialog()->NoButton_OnClick();
    EXPECT_FALSE(GameData::RetryAdsFlg);
    EXPECT_EQ(engine::SceneManager::pendingScene(), "07_Main");
    // The first step loads the new scene and the second starts its round, which is when the old
    // score of 700 is dropped.
    backend.Step();
    backend.Step();
    EXPECT_EQ(score().Score(), 0) << "the new round starts from a fresh score";
}

// Accepting raises RetryAdsFlg, which is what carries the round across the scene change. Score
// attack would otherwise start at level 0, so finding level 12 and 700 points shows that the flag
// was read. The new round clears it, or the round after that would continue as well.
TEST_F(RoundLoop, TheContinueOfferAcceptedCarriesLevelAndScoreIntoTheNextRound) {
    GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
    GameData::User().SetUserLevel(12);
    field().SetLevelUpIndex(12);
    score().SetScore(700);
    game().OnRetryButton(false);
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->YesButton_OnClick();
    EXPECT_TRUE(GameData::RetryAdsFlg);
    EXPECT_EQ(engine::SceneManager::pendingScene(), "07_Main");
    backend.Step();  // the new round's scene
    backend.Step();  // its start
    EXPECT_EQ(score().Score(), 700);
    EXPECT_EQ(GameData::User().UserLevel, 12);
    EXPECT_EQ(field().levelUpIndex(), 12);
    EXPECT_FALSE(GameData::RetryAdsFlg) << "used up by the new round";
}

// --- with the advertisement manager of the persistent scene

namespace {
// Adds the advertisement manager but lets no advertisement load, so these tests follow the path
// where the manager is asked and has nothing to show.
class RoundLoopWithAds : public RoundLoop {
protected:
    void BuildExtras(engine::Scene& scene) override {
        engine::Ads().SetFill(engine::AdFill::Never);
        engine::GameObject::Create("AdsManager", &scene)->AddComponent<bolubo::AdsManager>();
    }
    void TearDown() override {
        // The fill setting belongs to the shared advertisement service, not to the scene, so it
        // has to be put back for the tests that follow.
        engine::Ads().SetFill(engine::AdFill::Always);
        RoundLoop::TearDown();
    }
};
}  // namespace

// The count drops by 500, from 505 to 5, as it does without a manager. The difference is what
// follows: with a manager present the round leaves PLAY for the advertisement, and when none is
// available it stops at the tap prompt with the field still in CREATE.
TEST_F(RoundLoopWithAds, FiveHundredPoinsAtTheTopLevelWithNoAdvertisementGoToTheTapPrompt) {
    auto* mark = engine::GameObject::Create("NextAds");
    bolubo::ScoreManager::Instance()->m_nextAdsUI = mark;
    field().SetLevelUpIndex(199);
    field().SetTotalDeletePoins(505);
    field().SetState(STATE::CREATE);
    backend.Step();
    EXPECT_EQ(game().state(), GAME_STATE::START);
    EXPECT_EQ(field().totalDeletePoins(), 5);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(GameData::User().UserLevel, 199);
    EXPECT_EQ(field().state(), STATE::CREATE);
    EXPECT_TRUE(engine::Log::Contains("広告がありません"));

    backend.pointer().Tap({540, 960});
    // One frame takes the tap and returns to PLAY, and the next lets the field go on from CREATE
    // to aiming.
    backend.Steps(2);
    EXPECT_EQ(game().state(), GAME_STATE::PLAY);
    EXPECT_EQ(field().state(), STATE::FLICK);
}

// The log message shows that the manager was asked first. A missing advertisement must not hold
// the player in the round, so the title scene is requested all the same and the score-attack score
// is kept.
TEST_F(RoundLoopWithAds, TheTitleButtonGoesThroughTheAdvertisementManager) {
    GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
    score().SetScore(321);
    game().OnReturnTitleButton(false);
    EXPECT_TRUE(engine::Log::Contains("広告がありません"));
    EXPECT_EQ(engine::SceneManager::pendingScene(), "03_Title");
    EXPECT_EQ(score().Score(), 321);
}

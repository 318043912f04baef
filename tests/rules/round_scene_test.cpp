// The real round scene, headless: every part is wired, the opening runs into play, a throw
// goes through the field state machine, and pause and game over reach their panels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/assets/catalogue.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/game_over_manager.h"
#include "rules/round_scene.h"
#include "shell/save_data.h"
#include "support/game_reset.h"


using bolubo::FieldData;
using bolubo::FieldManager;
using bolubo::GAME_STATE;
using bolubo::GameData;
using bolubo::GameManager;

namespace {

// Unlike a layout test, every test here needs the same round, so SetUp boots it and the tests
// begin with a running scene.
class RoundScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        // The first test searches the log for missing managers, so messages from earlier tests
        // have to go before the scene is booted.
        engine::Log::ClearRecent();
        test_support::ResetGameStatics();
        dir_ = std::filesystem::temp_directory_path() / ("bolubo_round_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        GameData::Settings().filesDir = dir_.string();
        // Seeded before Boot, so the rows and pairs drawn at random are the same on every run.
        engine::Random::Seed(7);
        engine::assets::RegisterCatalogue();
        // The catalogue and the scene are both registered before Boot, which builds the scene by
        // name.
        bolubo::RegisterRoundScene();
        engine::Runtime::Boot(GameData::Scene_Main);
        // The music manager normally comes with the persistent manager scene.
        engine::GameObject::Create("AudioManager")->AddComponent<bolubo::AudioManager>();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    GameManager& game() { return *GameManager::Instance(); }
    FieldManager& field() { return *FieldManager::Instance(); }
    // Steps first and tests afterwards, so a condition that already holds still costs one frame
    // and gives 1. The result is -1 when maxFrames run out, which is why callers compare with 0.
    int RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int f = 1; f <= maxFrames; ++f) {
            backend.Step();
            if (done()) return f;
        }
        return -1;
    }
    // Takes a point in the z = 0 plane and drops the depth. It needs the scene's main camera, so
    // it can only be used after Boot.
    engine::Vec2 ScreenOf(engine::Vec2 world) const {
        const engine::Vec3 s = engine::Camera::main().WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    engine::headless::Backend backend;
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(RoundScene, EveryPartOfTheRoundIsThereAndTheOpeningLeadsIntoPlay) {
    // One frame lets the managers start before the log is searched for complaints about them.
    backend.Step();
    // The managers of the round scene itself; the music and advertisement managers live in the
    // persistent manager scene, which this test does not load.
    for (const char* manager : {"GameManager", "FieldManager", "OpeningManager", "GameOverManager", "ScoreManager",
                                "ScoreNumCtrlController", "PoinsGenerator", "EnemyManager", "PlayerController",
                                "EffectManager", "BackGroundManager", "CameraController"})
        EXPECT_FALSE(engine::Log::Contains(std::string(manager) + " is nothing")) << manager;
    EXPECT_NE(engine::GameObject::Find(FieldData::PAUSE_BUTTON), nullptr);
    EXPECT_EQ(game().state(), GAME_STATE::OPENING);

    // The limit of 600 frames only stops a hanging opening; the lower bound below is the real
    // check, and it also catches the -1 of a timeout.
    const int frames = RunUntil([&] { return game().state() == GAME_STATE::PLAY; }, 600);
    ASSERT_GT(frames, 60) << "the banner plays before play begins";
    EXPECT_TRUE(backend.audio.Effects().size() >= 1);
    EXPECT_NE(std::find(backend.audio.Effects().begin(), backend.audio.Effects().end(), "OpeningSE"),
              backend.audio.Effects().end())
        << "the banner's cue plays the opening sound";
    // Play starting and the field accepting a throw are separate states, so the field gets a
    // little longer to reach FLICK.
    ASSERT_GT(RunUntil([&] { return field().state() == FieldManager::STATE::FLICK; }, 120), 0);

    int poins = 0;
    // Each comparison counts as 0 or 1, so this is the number of filled cells.
    for (int r = 0; r < FieldData::Field().rows(); ++r)
        for (int c = 0; c < FieldData::Field().cols(); ++c) poins += FieldData::Field()(r, c) != FieldData::NONE;
    EXPECT_GT(poins, 0) << "the enemy rows are in the field";
}

TEST_F(RoundScene, ASwipeThrowsAndTheThrowEndsBackAtAiming) {
    // 900 frames cover the whole opening as well as the field's way to FLICK, as this test starts
    // from the boot.
    ASSERT_GT(RunUntil([&] { return field().state() == FieldManager::STATE::FLICK; }, 900), 0);
    backend.Steps(30);
    // The pointer works in screen coordinates, so the world position where the player's poin is
    // created has to be converted first.
    const engine::Vec2 launch = ScreenOf(FieldData::CreateMyPoinPos());
    // These calls only line up the gesture; RunScript then plays it. The drag changes y alone, by
    // 240, which makes the swipe straight.
    backend.pointer().Press(launch, 3).Drag(launch, launch + engine::Vec2{0, 240}, 6).Release(2);
    backend.RunScript();
    // Both conditions are needed. FLICK alone already holds before the swipe, and the count alone
    // does not show that the throw has been played out.
    const int frames = RunUntil([&] { return field().throwCount() == 1 && field().state() == FieldManager::STATE::FLICK; }, 900);
    EXPECT_GT(frames, 0) << "state " << static_cast<int>(field().state()) << ", throws " << field().throwCount();
}

TEST_F(RoundScene, ThePauseButtonOpensThePanelAndTheRoundCanBeLost) {
    ASSERT_GT(RunUntil([&] { return game().state() == GAME_STATE::PLAY; }, 600), 0);
    engine::GameObject* button = engine::GameObject::Find(FieldData::PAUSE_BUTTON);
    ASSERT_NE(button, nullptr);
    // Calls the button's action directly, so this test does not depend on where the button stands
    // on the screen.
    button->GetComponent<engine::Button>()->Invoke();
    EXPECT_TRUE(game().isPause());
    // The panel is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(game().m_pausePanel);
    EXPECT_TRUE(game().m_pausePanel->activeSelf());
    game().OnReStartButton();

    // Ten poins pushed below the line end the round; the animations run into the pop-up.
    int moved = 0;
    // Works from the last row upwards and leaves row 0 alone. Both loops test the count, so it
    // stops at exactly MAX_OUT_POINS even in the middle of a row.
    for (int r = FieldData::Field().rows() - 1; r >= 1 && moved < FieldData::MAX_OUT_POINS; --r)
        for (int c = 0; c < FieldData::Field().cols() && moved < FieldData::MAX_OUT_POINS; ++c)
            if (FieldData::Field()(r, c) != FieldData::NONE) {
                auto* poin = FieldData::Poins()(r, c).get();
                // Only the object moves; its cell and code stay, so the loss has to be noticed
                // from the poin's position.
                poin->transform().SetPosition({poin->transform().position().x, -5.6f, 0});
                ++moved;
            }
    // A field with too few poins fails here, with a clear count, and not later as a wait that runs
    // out.
    ASSERT_EQ(moved, FieldData::MAX_OUT_POINS);
    // The short limit of 5 frames requires the round to notice the loss almost at once. The pop-up
    // gets 600, because the animations come before it.
    ASSERT_GT(RunUntil([&] { return game().state() == GAME_STATE::OVER; }, 5), 0);
    const auto* gameOver = bolubo::GameOverManager::Instance();
    ASSERT_GT(RunUntil([&] { return gameOver->isPopUpOpened(); }, 600), 0);
    EXPECT_TRUE(gameOver->m_gameOverPopUp->activeSelf());
    // Checked only once the pop-up is open, so the sound may have come at any point of the
    // sequence before it.
    EXPECT_NE(std::find(backend.audio.Effects().begin(), backend.audio.Effects().end(), "GameOverSE"),
              backend.audio.Effects().end());
}

// Where the round's pieces stand for the player: the game-over buttons in each mode, the plates in
// a window of another shape, the border-line hint of the first round, the waiting pair in flick input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/assets/catalogue.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/round_scene.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "support/game_reset.h"

using bolubo::GameData;
using bolubo::MODE_TYPE;

namespace {

// SetUp stops short of booting, because these tests choose the mode, window size or input type
// first and then call Boot, often several times in one test.
class RoundLayout : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        test_support::ResetGameStatics();
        dir_ = std::filesystem::temp_directory_path() / ("bolubo_round_layout_" + std::to_string(::getpid()));
        // The name holds only the process id, so every test of this fixture in one process uses
        // the same directory. Emptying it makes each test start without a save.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        GameData::Settings().filesDir = dir_.string();
        engine::assets::RegisterCatalogue();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        // The window size outlives the engine's shutdown, so a test that changed it must not pass
        // it on to the next one.
        engine::SetScreenSize(1080, 1920);
        test_support::ResetGameStatics();
        std::filesystem::remove_all(dir_);
    }
    void Boot() {
        // A fixed seed, set anew at each Boot, gives every round the same random sequence.
        engine::Random::Seed(7);
        bolubo::RegisterRoundScene();
        engine::Runtime::Boot(GameData::Scene_Main);
        // Created after Boot so that it belongs to the running scene; the step that follows gives
        // the scene its first frame.
        engine::GameObject::Create("AudioManager")->AddComponent<bolubo::AudioManager>();
        backend.Step();
    }
    engine::Vec2 Centre(const char* name) {
        engine::GameObject* g = engine::GameObject::Find(name);
        // EXPECT is used because ASSERT cannot return from a function with a result. A missing
        // object is recorded as a failure, and the -1, -1 below lets the caller carry on without a
        // null pointer.
        EXPECT_NE(g, nullptr) << name;
        auto* rect = g ? g->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenCenter() : engine::Vec2{-1, -1};
    }
    bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
    // Also a hidden one, which GameObject::Find does not see.
    engine::GameObject* AnyNamed(const char* name) {
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (!g->destroyPending() && g->name() == name) return g;
        return nullptr;
    }

    engine::headless::Backend backend;
    std::filesystem::path dir_;
};

TEST_F(RoundLayout, GameOverButtonsStandCentredUnderTheScoreInEveryMode) {
    for (MODE_TYPE mode : {MODE_TYPE::SCORE_ATTACK, MODE_TYPE::NORMAL, MODE_TYPE::EXPERT}) {
        SCOPED_TRACE(static_cast<int>(mode));
        engine::Runtime::Shutdown();
        // Set between Shutdown and Boot, so that the scene is built for this mode.
        GameData::ModeType = mode;
        Boot();
        // The pop-up starts hidden, so it is looked up with AnyNamed. Only after SetActive can
        // Find and Centre reach the buttons inside it.
        engine::GameObject* popUp = AnyNamed("GameOverPopUp");
        ASSERT_NE(popUp, nullptr);
        popUp->SetActive(true);
        const bool scoreShown = mode == MODE_TYPE::SCORE_ATTACK;
        engine::GameObject* score = engine::GameObject::Find("ScoreButton");
        if (!scoreShown && score) score->SetActive(false);  // as the game-over manager hides it
        const float middle = Centre("GameOverPanel").x;
        // Adds up the buttons' offsets from the panel's middle. Buttons at -100 and +100 give 0,
        // and so do three at -200, 0 and +200; a row that has slid to one side does not.
        float sum = Centre("RetryButton").x + Centre("TitleButton").x - 2 * middle;
        if (scoreShown) sum += Centre("ScoreButton").x - middle;
        EXPECT_NEAR(sum, 0.0f, 1.0f) << "the shown buttons balance around the panel's middle";
        // The sum would be the same with the buttons swapped, so their order is checked
        // separately.
        EXPECT_LT(Centre("RetryButton").x, Centre("TitleButton").x);
    }
}

TEST_F(RoundLayout, PlatesKeepToThePlayAreaInWideAndTallWindows) {
    struct Case {
        int w, h;
    };
    // One window of the reference shape, one wider and one taller, so that spare room appears at
    // the sides in one case and above and below in another.
    for (const Case c : {Case{1080, 1920}, Case{2400, 1200}, Case{1000, 2600}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Runtime::Shutdown();
        // The size has to be in place before Boot, which lays the scene out for it.
        engine::SetScreenSize(c.w, c.h);
        Boot();
        // The 9:16 area the field is fitted into, centred in the window.
        const float k = engine::Canvas::ScaleFactor();
        const float areaW = engine::Canvas::kReferenceWidth * k, areaH = engine::Canvas::kReferenceHeight * k;
        // In a 2400 by 1200 window a 9:16 area is 675 wide, which leaves 862.5 on each side. In a
        // 1000 by 2600 window it is about 1778 high, with 411 below it.
        const float left = (c.w - areaW) / 2, bottom = (c.h - areaH) / 2;
        for (const char* name : {"LevelPlate", "PauseButton"}) {
            const engine::Vec2 at = Centre(name);
            EXPECT_GT(at.x, left) << name;
            EXPECT_LT(at.x, left + areaW) << name;
            EXPECT_GT(at.y, bottom + areaH * 0.85f) << name << " stays at the top of the play area";
            EXPECT_LT(at.y, bottom + areaH) << name;
        }
        const float plateInset = Centre("LevelPlate").x - left;
        // The inset scales with the play area and not with the window, so extra width must not
        // change it.
        EXPECT_NEAR(plateInset, 150 * k, 2.0f) << "the plate's distance from the play area's edge, as on a 9:16 screen";
    }
}

TEST_F(RoundLayout, TheBorderLineHintShowsInTheFirstRoundOnly) {
    Boot();
    backend.Steps(30);
    EXPECT_TRUE(Shown("BorderLineHintUI")) << "first round";
    // 8.5 * 60 is 510 frames on top of the 30 already run.
    backend.Steps(static_cast<int>(8.5f * 60));
    EXPECT_FALSE(Shown("BorderLineHintUI")) << "it goes after a few seconds";

    // The save directory stays, since SetUp does not run again within a test; that is what makes
    // the next Boot a second round.
    engine::Runtime::Shutdown();
    bolubo::SaveData::ResetStatics();  // a new start reads the file the first round wrote
    Boot();
    backend.Steps(30);
    // The fallback of -1 makes a key that was never saved show up as such. With this check the
    // missing hint below can be put down to the saved flag.
    EXPECT_EQ(bolubo::SaveData::GetInt(bolubo::SaveKey::IsFirstPlaying, -1), GameData::PLAY_FIRST_NO);
    EXPECT_FALSE(Shown("BorderLineHintUI")) << "second round";
}

TEST_F(RoundLayout, TheWaitingPairShowsBothPoinsInFlickInput) {
    for (bolubo::INPUT_TYPE input : {bolubo::INPUT_TYPE::TAP, bolubo::INPUT_TYPE::FLICK}) {
        SCOPED_TRACE(static_cast<int>(input));
        engine::Runtime::Shutdown();
        // The input type is set before Boot so that the round starts with it. TAP runs first as
        // the plain case for the same check.
        GameData::InputType = input;
        Boot();
        backend.Steps(400);  // through the opening, until a pair is in hand and one waits
        engine::GameObject* frame = engine::GameObject::Find("StockFrameUI");
        ASSERT_NE(frame, nullptr);
        int stock = 0;
        // Room for two positions; the stock < 2 test in the loop keeps further poins with the tag
        // from writing past the end.
        engine::Vec3 at[2];
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (!g->destroyPending() && g->tag() == bolubo::FieldData::STOCK_POIN_TAG && stock < 2) at[stock++] = g->transform().position();
        ASSERT_EQ(stock, 2);
        // Distance in world units, not pixels, so it does not depend on the window size. Two poins
        // on the same spot would give 0.
        const float apart = std::hypot(at[0].x - at[1].x, at[0].y - at[1].y);
        EXPECT_GT(apart, 0.3f) << "two poins side by side, not one over the other";
    }
}

}  // namespace

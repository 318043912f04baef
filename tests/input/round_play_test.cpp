// The real round scene in each throw and input type: scripted throws through the pointer clear a
// group and the round goes on; the desktop pause key opens and closes the pause panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "input/player_controller.h"
#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "pieces/poins_generator.h"
#include "platform/assets/catalogue.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/round_scene.h"
#include "shell/save_data.h"
#include "support/game_reset.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Vec2;

// Fixture that boots the real main scene on the headless backend. BootRound selects the types and
// starts the scene, Hold and Release feed the pointer, and RunUntil lets the game run until a
// condition is met. The input last sent stays in frame_ and is repeated by RunUntil.
class RoundPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // Runtime and game statics outlive a single test, so they are cleared here as well as in
        // TearDown; a case then starts the same way whatever ran before it.
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        test_support::ResetGameStatics();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("bolubo_round_play_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        GameData::Settings().filesDir = dir_.string();
        // A fixed seed makes the random sequence repeat from run to run.
        engine::Random::Seed(11);
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        // With an error code passed in, a failed removal is reported there instead of being thrown
        // out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void BootRound(THROW_TYPE throwType, INPUT_TYPE inputType) {
        // The types are stored and the catalogue and scene registered before Boot asks for the
        // scene by name.
        GameData::ThrowType = throwType;
        GameData::InputType = inputType;
        engine::assets::RegisterCatalogue();
        RegisterRoundScene();
        engine::Runtime::Boot(GameData::Scene_Main);
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    }
    // Steps first and tests afterwards, so a condition that already holds still costs one frame.
    // The result is the number of frames used, counted from 1, or -1 when the limit runs out,
    // which is why callers assert a value above 0.
    int RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int f = 1; f <= maxFrames; ++f) {
            backend.Step(frame_);
            if (done()) return f;
        }
        return -1;
    }
    void Frames(engine::InputFrame f, int n) {
        // Kept for later steps: without a Release before RunUntil, the pointer would stay pressed
        // for the whole wait.
        frame_ = f;
        for (int i = 0; i < n; ++i) backend.Step(frame_);
    }
    void Hold(Vec2 p, int n) {
        engine::InputFrame f;
        f.pointerDown = true;
        f.pointer = p;
        Frames(f, n);
    }
    // The release has its own position, and its distance from the last held point is what makes a
    // flick.
    void Release(Vec2 p) {
        engine::InputFrame f;
        f.pointer = p;
        Frames(f, 1);
    }
    static Vec2 Screen(Vec2 world) { return engine::Camera::main().WorldToScreenPoint({world.x, world.y, 0}).xy(); }
    FieldManager& field() { return *FieldManager::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }

    // The lowest poin of a column that a throw hangs from.
    static int LowestRow(int column) {
        // Walks up from the launch row to the first empty cell with a poin right above it. With
        // rows 0 to 5 filled it stops at i = 6 and returns 5; a column without such a cell gives
        // -1.
        for (int i = FieldData::FLICK_HEIGHT; i >= 1; --i)
            if (FieldData::Field()(i, column) == FieldData::NONE && FieldData::Field()(i - 1, column) != FieldData::NONE)
                return i - 1;
        return -1;
    }
    // The three lowest poins of the column take the colour of the poin that will land below them.
    static void PrepareThree(int column, int lowest, int code) {
        for (int r = lowest - 2; r <= lowest; ++r) {
            // The position is read before the recolouring and written back to whatever object the
            // cell holds afterwards, so the poin hangs exactly where the field had it.
            const engine::Vec3 at = FieldData::Poins()(r, column)->transform().position();
            PoinsGenerator::Instance()->SetFieldPoins(r, column, code);
            FieldData::Poins()(r, column)->transform().SetPosition(at);
        }
    }

    engine::headless::Backend backend;
    engine::InputFrame frame_;
    std::filesystem::path dir_;
};

TEST_F(RoundPlay, EveryThrowAndInputTypeClearsAGroupAndPlaysOn) {
    struct Case {
        THROW_TYPE throwType;
        INPUT_TYPE inputType;
    };
    const Case cases[] = {{THROW_TYPE::TWO, INPUT_TYPE::TAP},
                          {THROW_TYPE::TWO, INPUT_TYPE::FLICK},
                          {THROW_TYPE::ONE, INPUT_TYPE::TAP},
                          {THROW_TYPE::ONE, INPUT_TYPE::FLICK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "--throw " << ToString(c.throwType) << " --input " << ToString(c.inputType));
        SetUp();
        BootRound(c.throwType, c.inputType);
        ASSERT_GT(RunUntil([&] { return field().state() == FieldManager::STATE::FLICK; }, 1200), 0);
        // Idle frames also replace frame_ with an input that presses nothing.
        Frames({}, 10);

        auto& controller = *PlayerController::Instance();
        const bool pair = c.throwType == THROW_TYPE::TWO;
        const bool tap = c.inputType == INPUT_TYPE::TAP;
        // The poin that ends right below the column's lowest poin: the sub poin of an upright tap
        // pair (it stands above), the main poin of a flick pair (its sub hangs below).
        GameObject* lander = !pair ? controller.pOne->myPoin()
                             : tap  ? controller.pTwo->myPoin(MY_POIN::SUB)
                                    : controller.pTwo->myPoin(MY_POIN::MAIN);
        ASSERT_NE(lander, nullptr);
        if (pair && tap) {
            ASSERT_EQ(controller.pTwo->angle(), POIN_ANGLE::ANGLE_0);
        }

        const int column = 4;
        const int lowest = LowestRow(column);
        ASSERT_GE(lowest - 2, FieldData::START_VALUE - 1) << "deep enough to chain";
        PrepareThree(column, lowest, FieldData::CodeFromName(lander->name()));

        const float x = FieldData::FieldPos()(FieldData::FLICK_HEIGHT, column).x;
        const float launchY = FieldData::CreateMyPoinPos().y;
        if (tap) {
            const Vec2 at = Screen({x, launchY - 1.1f});
            Hold(at, 14);
            // Sixty pixels within one frame is a swipe, while 15 a frame counts as a plain drag. A
            // single poin skips this step because in tap input its release alone throws.
            if (pair) Hold(at + Vec2{0, 60}, 1);  // the swipe
            Release(at);
        } else {
            const Vec2 at = Screen({x, launchY});
            Hold(at, 6);
            // Forty pixels between the last held frame and the release is well over the eight that
            // a flick has to exceed.
            Release(at + Vec2{0, 40});  // the flick
        }
        // The three recoloured poins and the lander make four of one colour in a column. The wait
        // ends when at least CHAIN_VALUE poins are cleared, and the message shows where the round
        // got stuck if they are not.
        ASSERT_GT(RunUntil([&] { return field().clearedPoinCount() >= FieldData::CHAIN_VALUE; }, 900), 0)
            << "state " << static_cast<int>(field().state()) << ", throws " << field().throwCount();
        ASSERT_GT(RunUntil([&] { return field().state() == FieldManager::STATE::FLICK; }, 900), 0);
        EXPECT_EQ(game().state(), GAME_STATE::PLAY) << "the round goes on";
        EXPECT_EQ(field().throwCount(), 1);
        TearDown();
    }
}

TEST_F(RoundPlay, ThePauseKeyOpensAndClosesThePausePanel) {
    BootRound(THROW_TYPE::TWO, INPUT_TYPE::TAP);
    ASSERT_GT(RunUntil([&] { return game().state() == GAME_STATE::PLAY; }, 1200), 0);
    for (engine::Key key : {engine::Key::Escape, engine::Key::P}) {
        engine::InputFrame down;
        down.keys.set(static_cast<size_t>(key));
        Frames(down, 1);
        // The idle frames let go of the key, so that the next press counts as a new one. Each key
        // opens and closes the panel, which leaves the round unpaused for the one after it.
        Frames({}, 2);
        EXPECT_TRUE(game().isPause());
        ASSERT_TRUE(game().m_pausePanel);
        EXPECT_TRUE(game().m_pausePanel->activeSelf());
        Frames(down, 1);
        Frames({}, 2);
        EXPECT_FALSE(game().isPause());
        EXPECT_FALSE(game().m_pausePanel->activeSelf());
    }
    engine::InputFrame start;
    start.pad.set(static_cast<size_t>(engine::PadButton::Start));
    Frames(start, 1);
    EXPECT_TRUE(game().isPause()) << "the controller's start button pauses too";
}

}  // namespace
}  // namespace bolubo::test

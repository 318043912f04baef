#pragma once
// A small stage for the controllers: the real field data, generator, poin templates and the
// input part of the round scene, with a stand-in for the field state machine that calls the
// controller as the round does (Initialize, IUpdate until false, InputEnd, Move until false).
// Fields are hand-drawn, one string per row from row 0, in the symbols of support/cell_symbols.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/player_controller.h"
#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/input.h"

namespace bolubo::test {

// What the field state machine does with the controller during one throw; while the field is
// not aiming (a set-off block is clearing) the controller is not asked.
class ThrowDriver : public engine::Component {
public:
    enum class Phase { Aim, Flight, Landed };
    Phase phase = Phase::Aim;
    int throws = 0;          // flights that have ended
    int aimingFrames = 0;    // frames of the current aim
    bool autoNext = true;    // start the next throw right after a flight
    bool started = false;

    void Start() override;
    void Update() override;
    void NextThrow();
};

struct StageOptions {
    THROW_TYPE throwType = THROW_TYPE::TWO;
    INPUT_TYPE inputType = INPUT_TYPE::TAP;
    std::vector<std::string> field;  // rows from row 0
};

class InputStage : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and boots the stage; the controller holds its first poin or pair afterwards.
    void Boot(const StageOptions& options);

    // Cell contents after the hand-drawn field is in place.
    static void Draw(const std::vector<std::string>& rows);
    static void Put(int row, int column, int code);
    // Fills rows 0..depth-1 of a column with one colour.
    static void FillColumn(int column, int depth, int code);

    // Screen point of a world point, and of a column's launch slot.
    static engine::Vec2 Screen(engine::Vec2 world);
    static engine::Vec2 ColumnScreen(int column, float worldY);
    static engine::Vec2 SlotWorld(int row, int column);

    // Frame scripts through the engine's input layer.
    void Step(int frames = 1);
    void Hold(engine::Vec2 screen, int frames);
    void Release(int frames = 1);
    // Pressed at `at`, held, and released: shorter than a short tap when frames is small.
    void PressRelease(engine::Vec2 at, int heldFrames);
    // A drag along the launch line that ends still, then a release.
    void DragTo(engine::Vec2 from, engine::Vec2 to, int frames);
    // Held still at `at`, then one held frame 60 pixels higher, then the release: a swipe up.
    void Swipe(engine::Vec2 at);
    // The release frame carries the pointer to `releaseAt`: the move that makes a flick.
    void Flick(engine::Vec2 from, engine::Vec2 releaseAt, int heldFrames = 4);
    void Keys(std::initializer_list<engine::Key> keys);
    void Pad(std::initializer_list<engine::PadButton> buttons);

    PlayerController& controller() const { return *PlayerController::Instance(); }
    PlayerController_One& one() const { return *controller().pOne; }
    PlayerController_Two& two() const { return *controller().pTwo; }
    ThrowDriver& driver() const { return *driver_; }
    engine::GameObject* main() const { return two().myPoin(MY_POIN::MAIN); }
    engine::GameObject* sub() const { return two().myPoin(MY_POIN::SUB); }
    static engine::Vec2 Pos(const engine::GameObject* g) { return g->transform().position().xy(); }
    static int Code(int row, int column);
    static int CodeOf(const engine::GameObject* g);
    // Column whose row-0 slot is nearest to x.
    static int ColumnAt(float x);
    // Occupied cells, for "nothing changed" checks.
    static int CountPoins();
    // Turns a tap-input pair to the given orientation with short taps on the main poin.
    void TurnTo(POIN_ANGLE angle);

    engine::headless::Backend backend;

private:
    ThrowDriver* driver_ = nullptr;
    engine::InputFrame last_;
};

}  // namespace bolubo::test

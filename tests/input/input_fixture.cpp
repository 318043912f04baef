/*
 * Builds a playable stage in code and feeds it scripted input one frame at a time. Boot stores the
 * chosen settings, registers a scene with the field, generator and controllers, and runs the first
 * frame, in which the driver puts a poin or pair in hand. From then on the driver asks the
 * controller to aim, ends the input, moves the flight and counts the landing. The input helpers
 * share one remembered pointer state, so a finger stays down across calls until it is released,
 * while key and pad presses last a single frame. SetUp must come before Boot, because it resets
 * statics that outlive a stage.
 */
#include "input_fixture.h"

#include "input/round_scene_parts.h"
#include "input/player_key_controller.h"
#include "pieces/poin_templates.h"
#include "pieces/poins_generator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "support/cell_symbols.h"
#include "support/game_reset.h"

namespace bolubo::test {

using engine::GameObject;
using engine::Vec2;

// Begin runs once, ahead of the first Initialize. The started flag is set last, and Boot checks it
// to know that the first throw has been prepared.
void ThrowDriver::Start() {
    if (auto* pc = PlayerController::Instance()) pc->Begin();
    NextThrow();
    started = true;
}

// Resets what belongs to one aim. The throws counter is left alone, so it adds up over the life of
// the stage.
void ThrowDriver::NextThrow() {
    if (auto* pc = PlayerController::Instance()) pc->Initialize();
    phase = Phase::Aim;
    aimingFrames = 0;
}

// Handles one phase per frame. When IUpdate returns false, InputEnd is called once in that frame
// and Move waits for the next.
void ThrowDriver::Update() {
    auto* pc = PlayerController::Instance();
    if (!pc) return;
    switch (phase) {
        case Phase::Aim:
            // A block set off while aiming hands the frames to the clearing, as in the round.
            if (auto* field = FieldManager::Instance(); field && field->state() != FieldManager::STATE::FLICK) break;
            // Frames in which the field is busy clearing are not counted, since the controller was
            // not asked.
            ++aimingFrames;
            if (!pc->IUpdate()) {
                pc->InputEnd();
                phase = Phase::Flight;
            }
            break;
        case Phase::Flight:
            if (!pc->Move()) {
                ++throws;
                phase = Phase::Landed;
                // With autoNext on, the phase is back at Aim within this same frame, so Landed can
                // be seen from outside only when autoNext is off.
                if (autoNext) NextThrow();
            }
            break;
        case Phase::Landed: break;
    }
}

// The game statics and the key queue outlive the runtime and have to be cleared separately. Some
// tests call this several times, so it must also work when no stage is running.
void InputStage::SetUp() {
    engine::Runtime::Shutdown();
    test_support::ResetGameStatics();
    PlayerKeyController::ClearQueue();
    engine::Log::ClearRecent();
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::Seed(7);
    for (const char* key : AudioKey::SE_KEYS) engine::AudioClips::Register({key, 0.5f});
}

void InputStage::TearDown() {
    engine::Runtime::Shutdown();
    test_support::ResetGameStatics();
    PlayerKeyController::ClearQueue();
}

void InputStage::Boot(const StageOptions& options) {
    GameData::ThrowType = options.throwType;
    GameData::InputType = options.inputType;
    // The builder keeps its own copy of the rows, because the registered function is stored and
    // must not depend on the caller's options.
    const std::vector<std::string> rows = options.field;
    engine::SceneManager::Register("InputStage", [this, rows](engine::Scene& scene) {
        // The order matters: Put works through the PoinsGenerator instance, so the templates and
        // the generator must be in place before Draw.
        FieldData::Begin();
        RegisterPoinTemplates();
        GameObject* poins = GameObject::Create("Poins", &scene);
        auto* generator = GameObject::Create("PoinsGenerator", &scene)->AddComponent<PoinsGenerator>();
        for (int code = 0; code < FieldData::MAX_POINS; ++code) generator->m_poins[code] = PoinTemplateName(code);
        generator->m_poinsParent = poins;
        // The driver asks the controller to aim only in the FLICK state; in another state the
        // first aim would not progress.
        GameObject::Create("FieldManager", &scene)->AddComponent<FieldManager>()->SetState(FieldManager::STATE::FLICK);
        GameObject::Create("AudioManager", &scene)->AddComponent<AudioManager>();
        AddInputToRoundScene(scene);
        Draw(rows);
        driver_ = GameObject::Create("ThrowDriver", &scene)->AddComponent<ThrowDriver>();
    });
    engine::Runtime::Boot("InputStage");
    Step();  // starts the driver: the first poin or pair comes into hand
    // A failed assertion here leaves only this function, so the calling test would still run on.
    ASSERT_TRUE(driver_ && driver_->started);
}

void InputStage::Put(int row, int column, int code) { PoinsGenerator::Instance()->SetFieldPoins(row, column, code); }

// Empty symbols are skipped, not written, so drawing does not clear cells. Characters beyond the
// field width are ignored. For example, "....YY..." fills columns 4 and 5 of its row.
void InputStage::Draw(const std::vector<std::string>& rows) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()) && c < FieldData::FIELD_WIDTH; ++c)
            if (const int code = test_support::CodeOf(rows[r][c]); code != FieldData::NONE) Put(r, c, code);
}

void InputStage::FillColumn(int column, int depth, int code) {
    for (int r = 0; r < depth; ++r) Put(r, column, code);
}

Vec2 InputStage::Screen(Vec2 world) { return engine::Camera::main().WorldToScreenPoint({world.x, world.y, 0}).xy(); }

// The slot on the launch row supplies only x; the height is up to the caller.
Vec2 InputStage::ColumnScreen(int column, float worldY) {
    return Screen({FieldData::FieldPos()(FieldData::FLICK_HEIGHT, column).x, worldY});
}

Vec2 InputStage::SlotWorld(int row, int column) { return FieldData::FieldPos()(row, column); }

void InputStage::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Repeats the last pointer state, so a held finger stays held, but drops keys and buttons.
        engine::InputFrame f = last_;
        f.keys.reset();
        f.pad.reset();
        backend.Step(f);
    }
}

void InputStage::Hold(Vec2 screen, int frames) {
    last_.pointerDown = true;
    last_.pointer = screen;
    Step(frames);
}

void InputStage::Release(int frames) {
    last_.pointerDown = false;
    Step(frames);
}

void InputStage::PressRelease(Vec2 at, int heldFrames) {
    Hold(at, heldFrames);
    Release();
}

// The loop includes both ends: with frames = 4 the pointer stands at 0, 1/4, 1/2, 3/4 and the full
// way. Three still frames follow, so the release carries no movement that could make a flick.
// frames is a divisor and must be at least 1.
void InputStage::DragTo(Vec2 from, Vec2 to, int frames) {
    for (int i = 0; i <= frames; ++i) Hold(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), 1);
    Hold(to, 3);
    Release();
}

void InputStage::Swipe(Vec2 at) {
    Hold(at, 4);
    Hold(at + Vec2{0, 60}, 1);
    Release();
}

// Lifting and moving happen in one frame here, whereas Swipe moves while still held and lets go
// without moving.
void InputStage::Flick(Vec2 from, Vec2 releaseAt, int heldFrames) {
    Hold(from, heldFrames);
    last_.pointerDown = false;
    last_.pointer = releaseAt;
    Step();
}

// The press is set on a copy of the remembered input, so a held finger is unaffected. A call takes
// two frames, and the second, without keys, lets the same key count as a new press next time.
void InputStage::Keys(std::initializer_list<engine::Key> keys) {
    engine::InputFrame f = last_;
    f.keys.reset();
    for (engine::Key k : keys) f.keys.set(static_cast<size_t>(k));
    backend.Step(f);
    Step();  // keys up again
}

void InputStage::Pad(std::initializer_list<engine::PadButton> buttons) {
    engine::InputFrame f = last_;
    f.pad.reset();
    for (engine::PadButton b : buttons) f.pad.set(static_cast<size_t>(b));
    backend.Step(f);
    Step();
}

int InputStage::Code(int row, int column) { return FieldData::Field()(row, column); }

int InputStage::CodeOf(const GameObject* g) { return FieldData::CodeFromName(g->name()); }

// The strict comparison keeps the lower column on a tie. A point outside the field gives the
// nearest edge column, so the result is a valid column even for a poin far off to the side.
int InputStage::ColumnAt(float x) {
    int best = 0;
    for (int c = 1; c < FieldData::FIELD_WIDTH; ++c)
        if (std::abs(SlotWorld(0, c).x - x) < std::abs(SlotWorld(0, best).x - x)) best = c;
    return best;
}

int InputStage::CountPoins() {
    int n = 0;
    for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) n += Code(r, c) != FieldData::NONE;
    return n;
}

// Taps up to four times, a full circle, and not at all if the angle already fits. The main poin's
// position is read afresh for each tap, as the pair may have shifted.
void InputStage::TurnTo(POIN_ANGLE angle) {
    for (int i = 0; i < 4 && two().angle() != angle; ++i) {
        PressRelease(Screen(Pos(main())), 3);
        Step(2);
    }
    ASSERT_EQ(two().angle(), angle);
}

}  // namespace bolubo::test

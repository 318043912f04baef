/*
 * Boots a small engine scene for each test and gives tests derived from RoundTest the helpers to
 * fill the field, run it and read it back. SetUp clears what an earlier test left, picks an empty
 * save directory, registers clips and scenes and then boots; TearDown takes this down again. A
 * test can put poins in with Draw or Place, advance with RunClearing or the backend, and compare
 * the result through Read and the effect helpers. The codes and the poin objects live in
 * FieldData's static grids, which the helpers access directly, so the grids must be initialised
 * first; the default AfterBoot does that.
 */
#pragma once
// A headless scene with the field state machine and the managers it reports to, and hand-drawn
// fields (support/cell_symbols.h), row strings from a given row down.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "pieces/poins_generator.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/score_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "support/cell_symbols.h"
#include "shell/save_data.h"
#include "support/game_reset.h"

namespace roundtest {

using bolubo::FieldData;
using bolubo::FieldManager;
using STATE = bolubo::FieldManager::STATE;

constexpr int kRemoveFrames = 5;  // length of a poin's "Remove" clip in frames

using test_support::CharOf;
using test_support::CodeOf;

// Length is in seconds, so callers that think in frames divide by 60 first. The events are taken
// by value and moved into the state.
inline engine::AnimState MakeState(const std::string& name, float seconds, bool loop,
                                   std::vector<engine::AnimationEventSpec> events = {}) {
    engine::AnimState s;
    s.name = name;
    s.length = seconds;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

// A transition taken while the bool parameter has the given value.
inline engine::AnimTransition WhenBool(const std::string& from, const std::string& to, const std::string& parameter,
                                       bool value) {
    engine::AnimTransition t;
    t.from = from;
    t.to = to;
    engine::Condition condition;
    condition.parameter = parameter;
    condition.mode = value ? engine::ConditionMode::If : engine::ConditionMode::IfNot;
    // The bool is the transition's single condition, so nothing else has to hold for it to be
    // taken.
    t.conditions = {condition};
    return t;
}

// One state, entered at once, with events at normalised times.
inline std::shared_ptr<const engine::AnimatorController> OneShotController(
    const std::string& state, int frames, std::vector<engine::AnimationEventSpec> events = {}) {
    // The state does not loop, and the controller has no transitions, so nothing here leads out of
    // the state once its clip has played.
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = state;
    c->states = {MakeState(state, static_cast<float>(frames) / 60.0f, false, std::move(events))};
    return c;
}

// Idle at rest; "Remove" and "Fall" bools lead to their states.
inline std::shared_ptr<const engine::AnimatorController> PoinController(int removeFrames = kRemoveFrames) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "test_poin";
    c->defaultState = "Idle";
    c->parameters = {{"Remove", engine::ParamType::Bool, 0}, {"Fall", engine::ParamType::Bool, 0}};  // NOLINT
    // Five frames become 5 / 60, about 0.083 seconds. Idle and Fall loop, while Remove plays
    // through once and so has an end that can be waited for.
    c->states = {MakeState("Idle", 1.0f, true), MakeState("Remove", static_cast<float>(removeFrames) / 60.0f, false),
                 MakeState("Fall", 0.5f, true)};
    // Remove is given no source state, unlike the Fall pair, which switches between Idle and Fall
    // as the one bool goes on and off. No transition leads out of Remove.
    c->transitions = {WhenBool("", "Remove", "Remove", true), WhenBool("Idle", "Fall", "Fall", true),
                      WhenBool("Fall", "Idle", "Fall", false)};
    return c;
}

// Base fixture for rules tests. SceneName, RegisterScenes, Build and AfterBoot are the points
// where a derived fixture can change the scene without repeating the setup order.
class RoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine goes down before the statics are reset, so objects left by an earlier test
        // are not running while their data is cleared.
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        engine::Log::ClearRecent();
        test_support::ResetGameStatics();
        // The process id and the test name together keep the directories of tests running side by
        // side apart.
        filesDir_ = std::filesystem::temp_directory_path() /
                    ("bolubo_rules_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids can come round again, so a leftover directory is emptied before use;
        // otherwise a test could start with an old save.
        std::filesystem::remove_all(filesDir_);
        std::filesystem::create_directories(filesDir_);
        bolubo::GameData::Settings().filesDir = filesDir_.string();
        // Clips are registered by key with a fixed length, half a second for effects and thirty
        // seconds for music.
        for (const char* key : bolubo::AudioKey::SE_KEYS) engine::AudioClips::Register({key, 0.5f});
        for (const char* key : bolubo::AudioKey::BGM_KEYS) engine::AudioClips::Register({key, 30.0f});
        // The builder captures this, so it must not run after the fixture is gone; TearDown shuts
        // the engine down while the fixture still exists. Build is virtual, so a derived fixture's
        // version is the one called.
        engine::SceneManager::Register(SceneName(), [this](engine::Scene& scene) { Build(scene); });
        RegisterScenes();
        // Boot looks the scene up by name, so every scene has to be registered before this.
        engine::Runtime::Boot(SceneName());
        AfterBoot();
    }

    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        // With an error code remove_all does not throw on a file system error, so failed cleaning
        // up does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(filesDir_, ignored);
    }

    virtual std::string SceneName() const { return "RulesTest"; }
    virtual void RegisterScenes() {}
    // The objects of the test scene: the field state machine and the managers it reports to.
    virtual void Build(engine::Scene& scene) {
        engine::GameObject::Create("FieldManager", &scene)->AddComponent<FieldManager>();
        engine::GameObject::Create("ScoreManager", &scene)->AddComponent<bolubo::ScoreManager>();
        engine::GameObject::Create("AudioManager", &scene)->AddComponent<bolubo::AudioManager>();
        engine::GameObject::Create("PoinsGenerator", &scene)->AddComponent<bolubo::PoinsGenerator>();
    }
    // Runs once the scene has been booted. An override replaces the Initialize call too, so it
    // must call this version or prepare the field itself before using Place or Draw.
    virtual void AfterBoot() { FieldData::Initialize(); }

    // Dereferences the instance unchecked, so it is valid only after Boot and only while the scene
    // holds a FieldManager.
    FieldManager& field() { return *FieldManager::Instance(); }
    bolubo::ScoreData& score() { return bolubo::GameData::User().scoreData; }
    bolubo::PoinsGenerator& generator() { return *bolubo::PoinsGenerator::Instance(); }

    // A field poin in a cell, at its slot (or at y when given).
    engine::GameObject* Place(int row, int column, int code, int removeFrames = kRemoveFrames) {
        auto* poin = engine::GameObject::Create(FieldData::PoinName(code));
        poin->SetTag(FieldData::ENEMY_POIN_TAG);
        poin->transform().SetPosition(FieldData::FieldPos()(row, column));
        poin->AddComponent<engine::SpriteRenderer>("poin", 0);
        poin->AddComponent<engine::Animator>(PoinController(removeFrames));
        // Code and object are written together because the field keeps them in two grids that must
        // agree. Whatever the cell held before is overwritten without being destroyed, so place
        // into empty cells.
        FieldData::Field()(row, column) = code;
        FieldData::Poins()(row, column) = poin;
        return poin;
    }

    // Character c of string i goes to column c of row firstRow + i. An empty symbol skips its cell
    // and does not clear it. Strings may be shorter than the field is wide, but not longer.
    void Draw(int firstRow, const std::vector<std::string>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t c = 0; c < rows[i].size(); ++c)
                if (const int code = CodeOf(rows[i][c]); code != FieldData::NONE)
                    Place(firstRow + static_cast<int>(i), static_cast<int>(c), code);
    }

    // The codes of the rows, as drawn (every column).
    std::vector<std::string> Read(int firstRow, int count) const {
        std::vector<std::string> out;
        for (int r = firstRow; r < firstRow + count; ++r) {
            std::string row;
            for (int c = 0; c < FieldData::Field().cols(); ++c) row += CharOf(FieldData::Field()(r, c));
            out.push_back(row);
        }
        return out;
    }

    // Moves the objects but leaves both grids as they are, so the row keeps its cells while
    // standing at another height. Empty cells are skipped.
    void MoveRowTo(int row, float y) {
        for (int c = 0; c < FieldData::Field().cols(); ++c)
            if (auto* poin = FieldData::Poins()(row, c).get()) {
                auto p = poin->transform().position();
                poin->transform().SetPosition({p.x, y, p.z});
            }
    }

    // Runs the clearing step, one frame at a time, until it hands over; returns the frames taken.
    int RunClearing(int maxFrames = 600) {
        // The state is tested after the step, so the smallest result is 1, also when the field was
        // not in DELETE to begin with. A result of -1 means it was still in DELETE after
        // maxFrames.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            field().Delete();
            backend.Step();
            if (field().state() != STATE::DELETE) return frame;
        }
        return -1;
    }

    std::vector<std::string> Effects() const { return backend.audio.Effects(); }
    int CountEffect(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for each effect whose name matches exactly.
        for (const auto& e : backend.audio.Effects()) n += e == name;
        return n;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the backend is there
    // for the whole life of the engine.
    engine::headless::Backend backend;
    std::filesystem::path filesDir_;
};

}  // namespace roundtest

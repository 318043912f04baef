/*
 * Gives the presentation tests a running round scene, pointers to its managers, and helpers that
 * wait for a condition or read what is shown. SetUp registers the scene builder, boots it, steps
 * one frame and fetches the instances before it calls their Begin methods. As each stepped frame
 * also runs the effect clean-up, effects disappear while a test merely waits.
 */
#pragma once
// The round scene with only the presentation parts (and a game-over pop-up to receive the final
// score), started the way the field state machine starts them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/effect_manager.h"
#include "presentation/round_scene_parts.h"
#include "presentation/score_manager.h"
#include "presentation/score_num_ctrl_controller.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/game_over_manager.h"
#include "rules/user_data.h"
#include "support/game_reset.h"

namespace bolubo::testing {

// Runs the effect clean-up every frame, as the field state machine does during play.
struct EffectCleaner : engine::Component {
    void Update() override {
        if (auto* effects = EffectManager::TryInstance()) effects->CheckPlayEffect();
    }
};

class RoundPresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        // This static callback could still refer to an earlier scene, so it is emptied before the
        // new scene is built.
        UserData::LevelDisplay = nullptr;
        engine::SceneManager::Register(GameData::Scene_Main, [](engine::Scene& scene) {
            AddPresentationToRoundScene(scene);
            engine::GameObject* popUp = engine::GameObject::Create("GameOverPopUp", &scene);
            popUp->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, {900, 1100});
            auto* gameOver = engine::GameObject::Create("GameOverManager", &scene)->AddComponent<GameOverManager>();
            // Linked while the scene is being built, so the pop-up is already known when the start
            // hooks run.
            gameOver->m_gameOverPopUp = popUp;
            engine::GameObject::Create("Cleaner", &scene)->AddComponent<EffectCleaner>();
        });
        engine::Runtime::Boot(GameData::Scene_Main);
        backend.Step();  // start hooks
        score = ScoreManager::Instance();
        effects = EffectManager::Instance();
        digits = ScoreNumCtrlController::Instance();
        // The Begin calls below use these pointers; a fatal failure here stops SetUp before they
        // are reached.
        ASSERT_TRUE(score && effects && digits);
        FieldData::Begin();
        GameOverManager::Instance()->Begin();
        score->Begin();
        effects->Begin();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
    }

    // Steps frames until the predicate holds; false when it never does within the limit.
    bool StepUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last. The default limit of 600 frames is 10 s.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            backend.Step();
        }
        return done();
    }

    // A destroyed object counts as inactive. Only the object's own flag is read, not those of its
    // parents.
    static bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
    // The object must be alive. A SpriteRenderer wins over an Image, and an object with neither
    // gives an empty string.
    static std::string SpriteOf(const engine::Ref<engine::GameObject>& g) {
        if (auto* r = g->GetComponent<engine::SpriteRenderer>()) return r->sprite;
        if (auto* i = g->GetComponent<engine::Image>()) return i->sprite;
        return {};
    }
    // The object must have a RectTransform; there is no fallback.
    static engine::Vec2 PlaceOf(const engine::Ref<engine::GameObject>& g) {
        return g->GetComponent<engine::RectTransform>()->anchoredPosition;
    }

    engine::headless::Backend backend;
    // These three are borrowed from the scene and end with it.
    ScoreManager* score = nullptr;
    EffectManager* effects = nullptr;
    ScoreNumCtrlController* digits = nullptr;
};

}  // namespace bolubo::testing

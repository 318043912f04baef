/*
 * Gives each shell test a stopped engine with fresh statics, and finds, presses and counts
 * interface elements. Set-up and teardown both stop the runtime before they reset the statics;
 * booting a scene is left to the test. TapOn goes through CenterOf and TapAt to the headless
 * pointer and then steps frames.
 */
#include "shell/shell_fixture.h"

#include "platform/assets/catalogue.h"
#include "platform/internal/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "support/game_reset.h"

namespace shell_test {

void ShellTest::SetUp() {
    engine::Runtime::Shutdown();
    test_support::ResetGameStatics();
    // Set after the reset, which also covers GameData.
    bolubo::GameData::Settings().filesDir = dir_.path().string();
    engine::assets::RegisterCatalogue();
    ASSERT_FALSE(dir_.path().empty());
}

void ShellTest::TearDown() {
    engine::Runtime::Shutdown();
    test_support::ResetGameStatics();
}

void ShellTest::Restart() { bolubo::SaveData::ResetStatics(); }

engine::Vec2 ShellTest::CenterOf(const std::string& name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    EXPECT_NE(g, nullptr) << "no shown element named " << name;
    // EXPECT_NE records the failure but lets the function go on, so null is handled here.
    if (!g) return {-1, -1};
    auto* rect = g->GetComponent<engine::RectTransform>();
    EXPECT_NE(rect, nullptr) << name << " is not an interface element";
    return rect ? rect->ScreenCenter() : engine::Vec2{-1, -1};
}

void ShellTest::TapAt(engine::Vec2 screen, int framesAfter) {
    backend.pointer().Tap(screen);
    // Two frames for the tap itself; the default of two more makes four.
    backend.Steps(2 + framesAfter);
}

void ShellTest::TapOn(const std::string& name, int framesAfter) { TapAt(CenterOf(name), framesAfter); }

std::string ShellTest::ActiveScene() const {
    const engine::Scene* s = engine::SceneManager::activeScene();
    return s ? s->name() : "";
}

std::vector<engine::GameObject*> ShellTest::Dialogs() const {
    std::vector<engine::GameObject*> out;
    // A dialog already marked for destruction no longer counts as open.
    for (engine::GameObject* g : engine::Runtime::AllObjects())
        if (!g->destroyPending() && g->GetComponent<bolubo::MessageBoxManager>()) out.push_back(g);
    return out;
}

}  // namespace shell_test

/*
 * Drives a headless game for the fault tests, from a clean state through boot, frames and taps to
 * what the player is shown. Boot starts a scene on a store that is read afresh, and the helpers
 * then advance the game through RunFrames, which also times it. Dialog queries share one walk over
 * the live objects and look again on each call, so their answers hold only until the next frame.
 * State that outlives a run sits in the game's statics, which are reset before and after each
 * test.
 */
#include "faults/game_fixture.h"

#include <thread>

#include "online/leaderboard_connection.h"
#include "online/my_score_manager.h"
#include "platform/assets/catalogue.h"
#include "platform/internal/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/shell_scenes.h"
#include "support/game_reset.h"

namespace faults {
namespace {

using Clock = std::chrono::steady_clock;

// Boxes that are closing or about to be destroyed are left out, so a dialog stops counting once
// its closing has begun. The order is that of AllObjects, and callers take the last as the newest.
std::vector<bolubo::MessageBoxManager*> OpenDialogs() {
    std::vector<bolubo::MessageBoxManager*> out;
    for (engine::GameObject* g : engine::Runtime::AllObjects())
        if (auto* box = g->GetComponent<bolubo::MessageBoxManager>(); box && !g->destroyPending() && !box->IsClosing())
            out.push_back(box);
    return out;
}

// The runtime goes down first, so live objects are gone before the statics are reset.
void ResetGame() {
    engine::Runtime::Shutdown();
    bolubo::MyScoreManager::SetIdRandomSource(nullptr);
    test_support::ResetGameStatics();
}

}  // namespace

// Resetting comes before UseFilesDir so that it cannot undo the directory just set.
void GameTest::SetUp() {
    ResetGame();
    ASSERT_FALSE(scratch.path().empty());
    UseFilesDir(scratch.path());
}

void GameTest::TearDown() { ResetGame(); }

// SavePath() uses filesDir_ and the game uses the setting, so both must change together. Dropping
// the store's statics keeps values from the old directory out of the new one.
void GameTest::UseFilesDir(const std::filesystem::path& dir) {
    filesDir_ = dir;
    bolubo::GameData::Settings().filesDir = dir.string();
    bolubo::SaveData::ResetStatics();
}

// Scenes are registered before the runtime boots, since it is given only the scene's name. The two
// frames here bypass RunFrames and so do not count towards longestFrame.
void GameTest::Boot(const char* scene) {
    Quit();
    engine::assets::RegisterCatalogue();
    bolubo::RegisterShellScenes();
    engine::Runtime::Boot(scene);
    backend.Steps(2);
}

// Nothing is saved here: changes not yet written to the file are lost.
void GameTest::Quit() {
    engine::Runtime::Shutdown();
    bolubo::SaveData::ResetStatics();
}

// The condition is tested before the deadline, so one already true runs no frame, and one met by
// the last frame still succeeds. The short sleep gives other threads time to answer.
bool GameTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void GameTest::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        const auto before = Clock::now();
        backend.Steps(1);  // the pointer script's next frame
        longestFrame = std::max<std::chrono::duration<double>>(longestFrame, Clock::now() - before);
    }
}

// True means that a tap was sent to the element's centre, not that the element reacted.
bool GameTest::TapOn(engine::GameObject* object) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !object->activeInHierarchy()) return false;
    backend.pointer().Tap(rect->ScreenCenter());
    RunFrames(3);
    return true;
}

bool GameTest::TapOn(const std::string& name) { return TapOn(engine::GameObject::Find(name)); }

bool GameTest::Shown(const std::string& name) const {
    engine::GameObject* g = engine::GameObject::Find(name);
    return g && g->activeInHierarchy();
}

std::string GameTest::ActiveScene() const {
    const engine::Scene* s = engine::SceneManager::activeScene();
    return s ? s->name() : "";
}

std::vector<std::string> GameTest::DialogMessages() const {
    std::vector<std::string> out;
    for (bolubo::MessageBoxManager* box : OpenDialogs()) out.push_back(box->Message());
    return out;
}

std::string GameTest::DialogMessage() const {
    const std::vector<std::string> all = DialogMessages();
    return all.empty() ? std::string() : all.back();
}

engine::GameObject* GameTest::DialogOkButton() const {
    const auto all = OpenDialogs();
    return all.empty() ? nullptr : all.back()->okButton.get();
}

// Takes the newest dialog first. The guard ends the loop after eight presses even if a dialog
// stays open, and that is not reported.
void GameTest::CloseDialogs() {
    for (int guard = 0; guard < 8 && DialogOkButton(); ++guard) {
        TapOn(DialogOkButton());
        RunFrames(12);  // the dialog closes 0.1 s after the press
    }
}

}  // namespace faults

/*
 * Keeps the sounds and the scene request in one try block, so a std::exception from any of them
 * becomes an error dialog naming the scene and a false result instead of reaching the caller.
 */
#include "shell/scene_fade_manager.h"

#include <exception>

#include "platform/engine.h"
#include "shell/message_box_manager.h"
#include "shell/shell_sound.h"

namespace bolubo {

bool SceneFadeManager::Load(const std::string& scene, float /*interval*/, bool isStopBgm, bool ButtonRing) {
    try {
        if (ButtonRing) shell_sound::PlayButtonSE();
        if (isStopBgm) shell_sound::StopBGM();
        engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single);
        return true;
    } catch (const std::exception& e) {
        MessageBoxManager::ShowError(engine::Tr(LOAD_FAILED_MESSAGE), e.what(), "SceneFadeManager.Load " + scene);
        return false;
    }
}

}  // namespace bolubo

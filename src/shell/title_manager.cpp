/*
 * Sets up the title's camera, banner and music, and leaves the screen through GoTo(), whose flag
 * lets only the first press ask for a scene. The set-up runs as a task because the music waits for
 * the next frame.
 */
#include "shell/title_manager.h"

#include "online/ads_manager.h"
#include "presentation/audio_manager.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {

void TitleManager::Start() { StartTask(Begin()); }

engine::Task TitleManager::Begin() {
    if (CameraController* camera = CameraController::Instance()) camera->Begin();
    if (AdsManager* ads = AdsManager::TryInstance()) ads->HideBannerAd();
    co_await engine::NextFrame{};
    // Title music that is already playing is left alone, so it does not start over.
    if (AudioManager* audio = AudioManager::Instance(); audio && audio->CurrentBGMKey() != AudioKey::TITLE_BGM)
        audio->PlayBGM(AudioKey::TITLE_BGM, AudioManager::BGM_VOLUME, true);
}

void TitleManager::GoTo(const char* scene) {
    if (m_doOnceFlg) return;
    SceneFadeManager::Load(scene, 1.0f, false, true);
    m_doOnceFlg = true;
}

void TitleManager::OnStartButton() { GoTo(GameData::Scene_ModeSelect); }
void TitleManager::OnScoreButton() { GoTo(GameData::Scene_Score); }
void TitleManager::OnOptionButton() { GoTo(GameData::Scene_Option); }

}  // namespace bolubo

/*
 * Opens the stages that the saved cleared level allows, marks the stage chosen before, and turns
 * taps into a stage choice or a scene change. OnStage_Button() writes the choice into the user
 * record, while StartRound() sets the mode and fades to the round. Asking for a round or for the
 * title sets m_doOnceFlg; from then on the mode, pop-up and return handlers do nothing, so one
 * visit asks for one scene change.
 */
#include "shell/select_mode_manager.h"

#include "online/ads_manager.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_sound.h"

namespace bolubo {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

}  // namespace

// The range test comes first, so a bad index counts as locked and never reaches the array. Stage 2
// starts at 39: a cleared level of 39 opens it, 38 does not.
bool SelectModeManager::IsStageUnlocked(int stage, int clearLevel) {
    return stage >= 0 && stage < STAGE_COUNT && clearLevel >= m_checkClearLevel[static_cast<size_t>(stage)];
}

void SelectModeManager::Start() {
    if (CameraController* camera = CameraController::Instance()) camera->Begin();
    if (AdsManager* ads = AdsManager::TryInstance()) ads->ShowBannerAd();
    Show(m_levelPopUp, false);
    const int clearLevel = SaveData::GetInt(SaveKey::UserClearLevel, 0);
    // Masks are only hidden here, never shown. A cleared level of 19 uncovers stages 0 and 1 and
    // leaves the other three covered.
    for (int i = 0; i < STAGE_COUNT; ++i)
        if (IsStageUnlocked(i, clearLevel)) Show(m_stageMasks[static_cast<size_t>(i)], false);
    const int selected = GameData::User().SelectUserStage;
    if (selected >= 0 && selected < STAGE_COUNT) Show(m_selectSprites[static_cast<size_t>(selected)], true);
}

void SelectModeManager::StartRound(MODE_TYPE mode) {
    if (m_doOnceFlg) return;
    if (AdsManager* ads = AdsManager::TryInstance()) ads->HideBannerAd();
    SceneFadeManager::Load(GameData::Scene_Main, 1.0f, true, true);
    // The round's scene loads after this handler, so it sees the mode.
    GameData::ModeType = mode;
    m_doOnceFlg = true;
}

void SelectModeManager::OnScoreAttackButton() { StartRound(MODE_TYPE::SCORE_ATTACK); }
void SelectModeManager::OnNormalButton() { StartRound(MODE_TYPE::NORMAL); }
void SelectModeManager::OnExpertButton() { StartRound(MODE_TYPE::EXPERT); }

void SelectModeManager::OnEnableStandardButton(bool flg) {
    if (m_doOnceFlg) return;
    shell_sound::PlayButtonSE();
    Show(m_levelPopUp, flg);
}

void SelectModeManager::OnStage_Button(int num) {
    if (num < 0 || num >= STAGE_COUNT) return;
    shell_sound::PlayButtonSE();
    for (int i = 0; i < STAGE_COUNT; ++i) Show(m_selectSprites[static_cast<size_t>(i)], i == num);
    UserData& user = GameData::User();
    user.StartUserLevel = m_checkClearLevel[static_cast<size_t>(num)];
    user.SelectUserStage = num;
    GameData::DebugLevelFlg = false;
}

void SelectModeManager::OnReturnTitleButton() {
    if (m_doOnceFlg) return;
    // While the pop-up is open, the button closes just that and leaves the flag clear, so the next
    // press can still go to the title.
    if (Shown(m_levelPopUp)) {
        shell_sound::PlayButtonSE();
        Show(m_levelPopUp, false);
        return;
    }
    SceneFadeManager::Load(GameData::Scene_Title, 1.0f, false, false);
    m_doOnceFlg = true;
}

}  // namespace bolubo

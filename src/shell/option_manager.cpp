/*
 * Handles the presses on the option screen. The sound switches write the save data, then the icon,
 * then AudioManager; the page and mail buttons end in OpenOrTell; the panel buttons show or hide
 * an object the scene builder has stored here. The builder must fill the references and the sprite
 * names before Start runs, since Initialize reads them.
 */
#include "shell/option_manager.h"

#include <optional>

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "presentation/audio_manager.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/open_or_tell.h"
#include "shell/language_setting.h"
#include "shell/open_mailer.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_sound.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Flips a stored sound setting between on and off (0, never set, counts as off); the new
// value, or nothing for a stored value the switch does not know.
std::optional<int> ToggleStoredSetting(const char* key) {
    switch (SaveData::GetInt(key, GameData::SETTING_SOUND_NONE)) {
        case GameData::SETTING_SOUND_NONE:
        case GameData::SETTING_SOUND_OFF: return GameData::SETTING_SOUND_ON;
        case GameData::SETTING_SOUND_ON: return GameData::SETTING_SOUND_OFF;
        default: return std::nullopt;
    }
}

// Anything but "on" gets the off picture, so the index stays 0 or 1 and fits the two-element
// sprite arrays.
int PictureOf(int setting) { return setting == GameData::SETTING_SOUND_ON ? OptionManager::SOUND_ON : OptionManager::SOUND_OFF; }

}  // namespace

void OptionManager::Start() {
    if (CameraController* camera = CameraController::Instance()) camera->Begin();
    Initialize();
}

void OptionManager::Initialize() {
    AudioManager* audio = AudioManager::Instance();
    // Without an AudioManager both switches show "on". The pictures come from the manager's flags
    // while a press goes by the stored value, so the two have to agree.
    const int bgm = audio ? audio->GetBGMFlag() : GameData::SETTING_SOUND_ON;
    const int se = audio ? audio->GetSEFlag() : GameData::SETTING_SOUND_ON;
    shell_ui::SetImageSprite(m_bgmVolumeButton.get(), m_bgmSprite[static_cast<size_t>(PictureOf(bgm))]);
    shell_ui::SetImageSprite(m_seVolumeButton.get(), m_seSprite[static_cast<size_t>(PictureOf(se))]);
    // The screen opens with these three panels closed, whatever state the builder left them in;
    // Show skips a reference that is not set.
    Show(m_mailPopUp, false);
    Show(m_creditsList, false);
    Show(m_controlsPanel, false);
}

void OptionManager::OnBGMVolumeButton() {
    shell_sound::PlayButtonSE();
    const std::optional<int> next = ToggleStoredSetting(SaveKey::BGMSetting);
    // An unknown stored value leaves save data, picture and sound as they were.
    if (!next) return;
    SaveData::SetInt(SaveKey::BGMSetting, *next);
    SaveData::Save();
    shell_ui::SetImageSprite(m_bgmVolumeButton.get(), m_bgmSprite[static_cast<size_t>(PictureOf(*next))]);
    AudioManager* audio = AudioManager::Instance();
    // The setting is already saved and shown at this point, so without an AudioManager only the
    // audible part is skipped.
    if (!audio) return;
    audio->SetBGMFlag(*next);
    // Switching on also starts the current track; with an empty key there is nothing to start.
    if (*next == GameData::SETTING_SOUND_ON && !audio->CurrentBGMKey().empty())
        audio->PlayBGM(audio->CurrentBGMKey(), AudioManager::BGM_VOLUME, true);
}

void OptionManager::OnSEVolumeButton() {
    // The click is requested while the old effect setting still holds; the manager's flag changes
    // in the last line.
    shell_sound::PlayButtonSE();
    const std::optional<int> next = ToggleStoredSetting(SaveKey::SESetting);
    if (!next) return;
    SaveData::SetInt(SaveKey::SESetting, *next);
    SaveData::Save();
    shell_ui::SetImageSprite(m_seVolumeButton.get(), m_seSprite[static_cast<size_t>(PictureOf(*next))]);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSEFlag(*next);
}

void OptionManager::OpenPage(const std::string& url) {
    shell_sound::PlayButtonSE();
    // The result can be ignored: on failure OpenOrTell has already told the player.
    OpenOrTell(url);
}

void OptionManager::OnLanguageButton() {
    shell_sound::PlayButtonSE();
    // The choice has to come before the load, because the scene's builder looks up its words while
    // it runs.
    LanguageSetting::Choose(LanguageSetting::Next(engine::CurrentLanguage()));
    // Every word of the screen changes at once: it is built again in the new language.
    SceneFadeManager::Load(GameData::Scene_Option, 0.0f);
}

void OptionManager::OnReviewButton() { OpenPage(GameData::StoreUrl()); }
void OptionManager::OnLegalButton() { OpenPage(GameData::Settings().regalUrl); }
void OptionManager::OnPrivacyPolicyButton() { OpenPage(GameData::Settings().privacyPolicyUrl); }
void OptionManager::OnTradeLawButton() { OpenPage(GameData::Settings().tradeLawUrl); }

// One handler for both ways: the page's button passes true, the pop-up's close button false. The
// three mail buttons leave the pop-up open.
void OptionManager::OnEnableSupportButton(bool flg) {
    shell_sound::PlayButtonSE();
    Show(m_mailPopUp, flg);
}

void OptionManager::OnSupportFaliureButtonOnClick() {
    shell_sound::PlayButtonSE();
    OpenMailer::OpenSupportMail(engine::Tr(MAILTITLE_FAILER), engine::Tr(ANNOUNCE_FAILER));
}

void OptionManager::OnSupportRequestButtonOnClick() {
    shell_sound::PlayButtonSE();
    OpenMailer::OpenSupportMail(engine::Tr(MAILTITLE_REQUEST), engine::Tr(ANNOUNCE_REQUEST));
}

void OptionManager::OnSupportEtcButtonOnClick() {
    shell_sound::PlayButtonSE();
    OpenMailer::OpenSupportMail(engine::Tr(MAILTITLE_ETC), engine::Tr(ANNOUNCE_ETC));
}

void OptionManager::OnEnableCreditsButton(bool flg) {
    shell_sound::PlayButtonSE();
    Show(m_creditsList, flg);
}

void OptionManager::OnEnableControlsButton(bool flg) {
    shell_sound::PlayButtonSE();
    Show(m_controlsPanel, flg);
}

void OptionManager::OnReturnTitleButton() {
    // Blocks a second load while the first is under way; a rebuilt scene gets a new manager with
    // the flag cleared.
    if (m_doOnceFlg) return;
    SceneFadeManager::Load(GameData::Scene_Title, 1.0f, false, true);
    m_doOnceFlg = true;
}

}  // namespace bolubo

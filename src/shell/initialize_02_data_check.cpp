/*
 * Runs the start-up step between the save store and the title. Start launches one task that fills
 * a fresh player record, adds missing first-run settings, applies sound, language and controls,
 * and then fades to the title. The order matters: the defaults go into the store before the sound
 * settings are read back from it.
 */
#include "shell/initialize_02_data_check.h"

#include "online/ads_manager.h"
#include "platform/url.h"
#include "presentation/audio_manager.h"
#include "rules/game_data.h"
#include "shell/controls_setting.h"
#include "shell/language_setting.h"
#include "shell/open_or_tell.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {
namespace {

struct FirstRunDefault {
    const char* key;
    const char* value;
};
constexpr FirstRunDefault kFirstRunDefaults[] = {
    {SaveKey::BGMSetting, "2"},  // GameData::SETTING_SOUND_ON
    {SaveKey::SESetting, "2"},
    {SaveKey::HighScore, "0"},
    {SaveKey::ScoreRank, "0"},
    {SaveKey::UserName, "No Name"},
};

}  // namespace

void Initialize_02_DataCheck::Start() { StartTask(Run()); }

engine::Task Initialize_02_DataCheck::Run() {
    co_await CheckData();
    GoToTitle();
}

// Goes entry by entry, so a partly filled store keeps what it has: with only BGMSetting present,
// the other four are written and the result is true. A second call finds them all and returns
// false.
bool Initialize_02_DataCheck::WriteFirstRunDefaults() {
    bool wrote = false;
    for (const auto& entry : kFirstRunDefaults) {
        if (SaveData::ContainsKey(entry.key)) continue;
        SaveData::SetString(entry.key, entry.value);
        wrote = true;
    }
    return wrote;
}

engine::Task Initialize_02_DataCheck::CheckData() {
    GameData::SetUserData(UserData());
    UserData& user = GameData::User();
    user.UserId = SaveData::GetInt(SaveKey::UserId, 0);  // the first use of the store reads the file

    // A missing flag counts as a first run. The flag isn't changed here, so this can run on later
    // starts too; the file is then saved only if an entry was missing.
    if (SaveData::GetInt(SaveKey::IsFirstPlaying, GameData::PLAY_FIRST_YES) == GameData::PLAY_FIRST_YES)
        if (WriteFirstRunDefaults()) SaveData::Save();

    const int bgm = SaveData::GetInt(SaveKey::BGMSetting, GameData::SETTING_SOUND_NONE);
    const int se = SaveData::GetInt(SaveKey::SESetting, GameData::SETTING_SOUND_NONE);
    // Without an audio manager the start-up simply goes on. Only the off setting also stops the
    // music.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetBGMFlag(bgm);
        if (bgm == GameData::SETTING_SOUND_OFF) audio->StopBGM();
        audio->SetSEFlag(se);
    }
    user.LoadUserClearLevel();
    LanguageSetting::ApplySaved();
    ControlsSetting::Load();
    co_await engine::NextFrame{};
}

void Initialize_02_DataCheck::GoToTitle() {
    if (AdsManager* ads = AdsManager::TryInstance()) ads->ShowBannerAd();
    SceneFadeManager::Load(GameData::Scene_Title, GameData::FadeSpeed);
}

void Initialize_02_DataCheck::GoToStore() { OpenOrTell(GameData::StoreUrl()); }

}  // namespace bolubo

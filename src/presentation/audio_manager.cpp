#include "presentation/audio_manager.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "rules/game_data.h"

namespace bolubo {

AudioManager::AudioManager()
    : playBGMFlag(GameData::SETTING_SOUND_ON), playSEFlag(GameData::SETTING_SOUND_ON) {
    for (int i = 0; i < BGM_COUNT; ++i) bgmKey[i] = bgmFiles[i] = AudioKey::BGM_KEYS[i];
    for (int i = 0; i < SE_COUNT; ++i) seKey[i] = seFiles[i] = AudioKey::SE_KEYS[i];
    // Ready before Start, for a caller that plays in the first frame.
    Start();
}

void AudioManager::Start() {
    // The engine's effect player is shared and always there; only the key tables are built here,
    // from the bindings the scene may have changed.
    BGMList.clear();
    SEList.clear();
    for (int i = 0; i < BGM_COUNT; ++i) BGMList[bgmKey[i]] = bgmFiles[i];
    for (int i = 0; i < SE_COUNT; ++i) SEList[seKey[i]] = seFiles[i];
}

std::string AudioManager::ClipOf(const std::map<std::string, std::string>& list, const std::string& key) const {
    auto it = list.find(key);
    if (it == list.end()) {
        engine::LogError("サウンドキーが見つかりません: " + key);
        return {};
    }
    return it->second;
}

void AudioManager::PlayBGM(const std::string& audioName, float volume, bool isLoop) {
    engine::MusicPlayer::SetLoop(isLoop);
    currentBGMKey = audioName;
    if (playBGMFlag == GameData::SETTING_SOUND_OFF) return;

    const std::string clip = ClipOf(BGMList, audioName);
    if (clip.empty()) return;
    if (engine::MusicPlayer::clip() != clip) {
        engine::MusicPlayer::SetVolume(volume);
        engine::MusicPlayer::Stop();
        engine::MusicPlayer::SetClip(clip);
        // A saved position belongs to the clip it was taken from.
        bgmTime = 0;
    } else if (engine::MusicPlayer::isPlaying()) {
        // Already playing: asking again must not jump back.
        return;
    }
    engine::MusicPlayer::Play(bgmTime);
}

void AudioManager::PlaySE(const std::string& audioName) {
    if (playSEFlag == GameData::SETTING_SOUND_OFF) return;
    const std::string clip = ClipOf(SEList, audioName);
    if (!clip.empty()) engine::EffectPlayer::PlayOneShot(clip);
}

void AudioManager::StopBGM() {
    engine::MusicPlayer::Stop();
    engine::MusicPlayer::SetClip("");
    bgmTime = 0;
}

void AudioManager::PauseBGM() {
    if (!engine::MusicPlayer::isPlaying()) return;  // a stopped track keeps the position it was paused at
    bgmTime = engine::MusicPlayer::time();
    engine::MusicPlayer::Stop();
}

void AudioManager::StopSE() {
    // The engine's effect player only fires one-shots, which cannot be cut short; there is no
    // clip held between them to clear.
}

void AudioManager::SetBGMFlag(int flag) {
    playBGMFlag = flag;
    if (flag == GameData::SETTING_SOUND_OFF) StopBGM();
}

bool AudioManager::IsPlayingBGM() const { return engine::MusicPlayer::isPlaying(); }

void AudioManager::PlayMainBGM() {
    if (GameData::User().UserStage != LAST_STAGE) {
        PlayBGM(AudioKey::MAIN_BGM, BGM_VOLUME, true);
        return;
    }
    const bool loops = lastStageBgmNum != 1;  // the first part plays once, the second loops
    PlayBGM(AudioKey::Numbered(AudioKey::LAST_STAGE_BGM, loops ? 2 : 1), BGM_VOLUME, loops);
}

void AudioManager::CheckLastStageBgm() {
    if (lastStageBgmNum != 1 || IsPlayingBGM()) return;
    lastStageBgmNum = 2;
    PlayMainBGM();
}

}  // namespace bolubo

#pragma once
// One music track at a time and overlapping one-shot effects, both looked up by key, under the
// player's music and effect settings. Lives in the persistent manager scene.
#include <array>
#include <map>
#include <string>

#include "presentation/audio_key.h"
#include "rules/singleton_component.h"

namespace bolubo {

class AudioManager : public SingletonComponent<AudioManager> {
public:
    static constexpr float BGM_VOLUME = 0.5f;
    static constexpr int BGM_COUNT = static_cast<int>(AudioKey::BGM_KEYS.size());
    static constexpr int SE_COUNT = static_cast<int>(AudioKey::SE_KEYS.size());
    static constexpr int LAST_STAGE = 4;  // the stage whose music comes in two parts

    // Keys and, in the same order, the names of the clips they play (set by the scene).
    std::array<std::string, BGM_COUNT> bgmKey;
    std::array<std::string, SE_COUNT> seKey;
    std::array<std::string, BGM_COUNT> bgmFiles;
    std::array<std::string, SE_COUNT> seFiles;

    // Which part of the last-stage music is due: 1 (played once) or 2 (looping). The round
    // start sets it back to 1.
    int lastStageBgmNum = 1;

    AudioManager();
    void Start() override;

    // Remembers the key even while music is off, so switching music on can replay it.
    void PlayBGM(const std::string& audioName, float volume = BGM_VOLUME, bool isLoop = true);
    void PlaySE(const std::string& audioName);
    // Stops the music and forgets its clip and position.
    void StopBGM();
    // Remembers the position and stops; the next PlayBGM of the same clip resumes there.
    void PauseBGM();
    // Effects already playing run to their end: the engine cannot cut a one-shot short.
    void StopSE();

    // Settings: GameData::SETTING_SOUND_OFF (1) is off, any other value on.
    void SetBGMFlag(int flag);
    int GetBGMFlag() const { return playBGMFlag; }
    void SetSEFlag(int flag) { playSEFlag = flag; }
    int GetSEFlag() const { return playSEFlag; }

    bool IsPlayingBGM() const;
    // The round's music for the current stage.
    void PlayMainBGM();
    // Once the first part of the last-stage music has ended, moves on to the looping second part.
    void CheckLastStageBgm();

    const std::string& CurrentBGMKey() const { return currentBGMKey; }
    float SavedBGMTime() const { return bgmTime; }

private:
    // The clip of a key, or empty (and a log line) for a key that is not in the lists.
    std::string ClipOf(const std::map<std::string, std::string>& list, const std::string& key) const;

    std::string currentBGMKey;
    int playBGMFlag;
    int playSEFlag;
    float bgmTime = 0;  // seconds
    std::map<std::string, std::string> BGMList;
    std::map<std::string, std::string> SEList;
};

}  // namespace bolubo

#pragma once
// The engine's audio device over SDL's own audio: one music player that the device pulls samples
// from (so position, loop, pause and resume are exact to the sample), synthesising the track as it
// plays, with the effects mixed over it. Without a sound device the music clock still runs, in
// real time.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/sdl/effect_voices.h"

namespace engine::sdl {

class ClipBank;
class MusicSource;

class MixerAudio : public AudioDevice {
public:
    // openNow false: the device waits for OpenDevice (the window opens it after its first frame).
    explicit MixerAudio(const ClipBank& bank, bool openNow = true);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }
    // Opens the sound device; until then, and without one, the music clock runs on real time.
    void OpenDevice();
    // Advances the music clock when there is no device to pull samples.
    void Pump(double realSeconds);

    void PlayMusic(const AudioClip& clip, float volume, bool loop, float startSeconds) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override;
    float MusicPosition() const override;
    bool MusicPlaying() const override;
    void PlayEffect(const AudioClip& clip, float volume) override;

private:
    static void Pull(void* self, Uint8* stream, int bytes);
    void Fill(int16_t* out, size_t frames);
    void FillMusicLocked(int16_t* out, size_t frames);
    void AdvanceLocked(size_t frames);

    const ClipBank& bank_;
    bool open_ = false;
    SDL_AudioDeviceID device_ = 0;
    mutable std::mutex mutex_;  // the device's thread reads the music state and the effects
    std::string clip_;
    std::unique_ptr<MusicSource> music_;  // the playing track's samples, once they can be made
    size_t length_ = 0;  // frames
    size_t position_ = 0;
    bool loop_ = false, playing_ = false, paused_ = false;
    float volume_ = 1;
    EffectVoices effects_;
};

}  // namespace engine::sdl

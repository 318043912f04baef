#pragma once
// One music player and one effects player. Clips are generated at start-up and registered by
// name with their length; the headless backend plays them silently on the game clock.
#include <string>
#include <string_view>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

class AudioClips {
public:
    static void Register(AudioClip clip);
    static const AudioClip* Find(std::string_view name);
    static void Clear();
};

// What a backend implements; the game reaches it through MusicPlayer and EffectPlayer.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayMusic(const AudioClip& clip, float volume, bool loop, float startSeconds) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicPosition() const = 0;  // seconds into the clip
    virtual bool MusicPlaying() const = 0;
    virtual void PlayEffect(const AudioClip& clip, float volume) = 0;  // effects overlap
};

void SetAudioDevice(AudioDevice* device);
AudioDevice& GetAudioDevice();

class MusicPlayer {
public:
    static void SetClip(std::string_view name);
    static const std::string& clip();
    static void SetVolume(float v);
    static float volume();
    static void SetLoop(bool loop);
    static bool loop();
    static void Play(float fromSeconds = 0);  // the current clip, from a position
    static void Stop();
    static void Pause();
    static void UnPause();
    static float time();  // seconds into the clip
    static bool isPlaying();
};

class EffectPlayer {
public:
    static void PlayOneShot(std::string_view name, float volume = 1.0f);
};

}  // namespace engine

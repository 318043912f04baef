/*
 * Keeps the registered clips, the music settings and the current output device in function
 * statics, and forwards playback to that device. Music and effects are looked up by name at the
 * moment they are played, so clips must be registered first. A silent device stands in until
 * SetAudioDevice supplies a real one.
 */
#include "platform/audio.h"

#include <map>

#include "platform/log.h"

namespace engine {
namespace {

// std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, AudioClip, std::less<>>& Clips() {
    static std::map<std::string, AudioClip, std::less<>> c;
    return c;
}

// Until a backend is attached, sound goes nowhere.
class SilentDevice : public AudioDevice {
public:
    // Position stays 0 and MusicPlaying stays false even after PlayMusic, so code waiting for
    // music to end sees it ended at once.
    void PlayMusic(const AudioClip&, float, bool, float) override {}
    void StopMusic() override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void SetMusicVolume(float) override {}
    float MusicPosition() const override { return 0; }
    bool MusicPlaying() const override { return false; }
    void PlayEffect(const AudioClip&, float) override {}
};

struct MusicState {
    std::string clip;
    float volume = 1;
    bool loop = true;
};
MusicState& Music() {
    static MusicState m;
    return m;
}
AudioDevice*& Device() {
    static SilentDevice silent;
    static AudioDevice* d = &silent;
    return d;
}

}  // namespace

// The name is read as key before the assignment moves the clip away. Registering a name again
// replaces its clip.
void AudioClips::Register(AudioClip clip) { Clips()[clip.name] = std::move(clip); }
// The pointer stays valid while other clips are added, until Clear.
const AudioClip* AudioClips::Find(std::string_view name) {
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : &it->second;
}
void AudioClips::Clear() { Clips().clear(); }

// Null returns to silence. The device is not owned, so it must outlive its use here.
void SetAudioDevice(AudioDevice* device) {
    static SilentDevice silent;
    Device() = device ? device : &silent;
}
AudioDevice& GetAudioDevice() { return *Device(); }

// Takes effect at the next Play, as does SetLoop; SetVolume reaches the device immediately.
void MusicPlayer::SetClip(std::string_view name) { Music().clip = std::string(name); }
const std::string& MusicPlayer::clip() { return Music().clip; }
void MusicPlayer::SetVolume(float v) {
    Music().volume = v;
    Device()->SetMusicVolume(v);
}
float MusicPlayer::volume() { return Music().volume; }
void MusicPlayer::SetLoop(bool loop) { Music().loop = loop; }
bool MusicPlayer::loop() { return Music().loop; }
void MusicPlayer::Play(float fromSeconds) {
    const AudioClip* c = AudioClips::Find(Music().clip);
    // An unknown clip is logged and leaves the device as it was.
    if (!c) {
        LogWarning("no music clip '" + Music().clip + "'");
        return;
    }
    Device()->PlayMusic(*c, Music().volume, Music().loop, fromSeconds);
}
void MusicPlayer::Stop() { Device()->StopMusic(); }
void MusicPlayer::Pause() { Device()->PauseMusic(); }
void MusicPlayer::UnPause() { Device()->ResumeMusic(); }
float MusicPlayer::time() { return Device()->MusicPosition(); }
bool MusicPlayer::isPlaying() { return Device()->MusicPlaying(); }

void EffectPlayer::PlayOneShot(std::string_view name, float volume) {
    const AudioClip* c = AudioClips::Find(name);
    if (!c) {
        LogWarning("no effect clip '" + std::string(name) + "'");
        return;
    }
    Device()->PlayEffect(*c, volume);
}

}  // namespace engine

#pragma once
// The test backend: no window, a virtual 1080 x 1920 screen, a pointer scripted frame by frame,
// and recorders for what would have been heard, vibrated, opened or shared.
#include <deque>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/share.h"
#include "platform/url.h"

namespace engine::headless {

struct SoundEvent {
    enum class Kind { PlayMusic, StopMusic, PauseMusic, ResumeMusic, Effect } kind;
    std::string clip;
    long long frame;
    float position = 0;  // PlayMusic: the start position in seconds
    bool loop = false;
};

// Music plays silently on the game clock, so positions and ends are exact.
class RecordingAudio : public AudioDevice {
public:
    void PlayMusic(const AudioClip& clip, float volume, bool loop, float startSeconds) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override { volume_ = volume; }
    float MusicPosition() const override;
    bool MusicPlaying() const override;
    void PlayEffect(const AudioClip& clip, float volume) override;

    std::vector<SoundEvent> events;
    std::vector<std::string> Effects() const;  // effect names in order
    float volume() const { return volume_; }
    const std::string& musicClip() const { return clip_.name; }

private:
    double Elapsed() const;
    AudioClip clip_;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double startTime_ = 0;   // game time at which position 0 would have played
    float pausedAt_ = 0;
    float volume_ = 1;
};

class RecordingDevice : public DeviceServices {
public:
    std::string filesDir = ".";
    int versionCode = 0;
    std::string versionName = "0";
    std::vector<int> vibrations;  // milliseconds, in order
    std::string FilesDir() override { return filesDir; }
    int VersionCode() override { return versionCode; }
    std::string VersionName() override { return versionName; }
    std::string Model() override { return "headless"; }
    std::string OperatingSystem() override { return "headless"; }
    void Vibrate(int ms) override { vibrations.push_back(ms); }
};

class RecordingUrls : public UrlOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override;
};

class RecordingShare : public ShareSheet {
public:
    std::vector<ShareRequest> shared;
    bool Share(const ShareRequest& r) override;
    bool CaptureScreen(const std::string& pngPath) override;
};

// A script of pointer frames: each call appends frames.
class PointerScript {
public:
    PointerScript& Idle(int frames = 1);
    PointerScript& Press(Vec2 screen, int frames = 1);  // held for that many frames
    PointerScript& Release(int frames = 1);
    PointerScript& Tap(Vec2 screen);                    // one frame down, one up
    PointerScript& Drag(Vec2 from, Vec2 to, int frames);
    bool empty() const { return frames_.empty(); }
    size_t size() const { return frames_.size(); }
    InputFrame Next();  // the next frame; idle (pointer up where it was) once exhausted

private:
    std::deque<InputFrame> frames_;
    InputFrame last_;
};

// Installs the recorders into the service slots for its lifetime.
class Backend {
public:
    Backend();
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void Step(const InputFrame& input = {});
    void Steps(int n);              // n frames from the pointer script
    void RunScript();               // until the script is used up
    PointerScript& pointer() { return script_; }

    RecordingAudio audio;
    RecordingDevice device;
    RecordingUrls urls;
    RecordingShare share;

private:
    PointerScript script_;
};

}  // namespace engine::headless

/*
 * Stands in for the real devices, so that a run can be scripted and its effects inspected. Backend
 * puts its own recorders into the service slots, and its steps feed frames from the pointer
 * script, or one given directly, to the runtime. Music is not played but computed: the position
 * follows from the game time and a stored start time, so it moves only as game time does. Sounds,
 * opened URLs and shares are appended to lists in call order.
 */
#include "platform/headless/headless.h"

#include <cmath>
#include <fstream>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"

namespace engine::headless {

// ---- audio

double RecordingAudio::Elapsed() const { return Time::time() - startTime_; }

void RecordingAudio::PlayMusic(const AudioClip& clip, float volume, bool loop, float startSeconds) {
    clip_ = clip;
    loop_ = loop;
    volume_ = volume;
    playing_ = true;
    paused_ = false;
    // The start is moved back by the offset: at game time 20 with startSeconds 5 it becomes 15, so
    // the position reads 5 at once.
    startTime_ = Time::time() - startSeconds;
    events.push_back({SoundEvent::Kind::PlayMusic, clip.name, Time::frameCount(), startSeconds, loop});
}

void RecordingAudio::StopMusic() {
    playing_ = false;
    paused_ = false;
    events.push_back({SoundEvent::Kind::StopMusic, clip_.name, Time::frameCount()});
}

void RecordingAudio::PauseMusic() {
    // Also leaves when the music is already paused or a clip without loop has run out, and then
    // records no event.
    if (!MusicPlaying()) return;
    // Must come before paused_ is set, since MusicPosition then returns pausedAt_ itself.
    pausedAt_ = MusicPosition();
    paused_ = true;
    events.push_back({SoundEvent::Kind::PauseMusic, clip_.name, Time::frameCount(), pausedAt_});
}

void RecordingAudio::ResumeMusic() {
    if (!paused_) return;
    paused_ = false;
    // Shifts the start so that the pause doesn't count: resuming at time 40 from position 8 gives
    // a start of 32.
    startTime_ = Time::time() - pausedAt_;
    events.push_back({SoundEvent::Kind::ResumeMusic, clip_.name, Time::frameCount(), pausedAt_});
}

float RecordingAudio::MusicPosition() const {
    if (paused_) return pausedAt_;
    if (!playing_) return 0;
    const double t = Elapsed();
    // A clip without a positive length has no known end, so its position just runs on. Otherwise,
    // at 65 seconds into a 30 second clip, a loop reads 5 and a single play stays at 30.
    if (clip_.length <= 0) return static_cast<float>(t);
    if (loop_) return static_cast<float>(std::fmod(t, clip_.length));
    return static_cast<float>(std::min<double>(t, clip_.length));
}

// A clip that runs out is noticed only here, by the clock: playing_ stays true and no StopMusic
// event is recorded.
bool RecordingAudio::MusicPlaying() const {
    if (!playing_ || paused_) return false;
    return loop_ || clip_.length <= 0 || Elapsed() < clip_.length;
}

void RecordingAudio::PlayEffect(const AudioClip& clip, float) {
    events.push_back({SoundEvent::Kind::Effect, clip.name, Time::frameCount()});
}

std::vector<std::string> RecordingAudio::Effects() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == SoundEvent::Kind::Effect) out.push_back(e.clip);
    return out;
}

// ---- URLs and sharing

bool RecordingUrls::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    opened.push_back(url);
    return true;
}

bool RecordingShare::Share(const ShareRequest& r) {
    shared.push_back(r);
    return true;
}

// Headless runs have no pixels; the picture is a valid 1 x 1 PNG so that the rest of the path
// (writing, attaching) is exercised.
bool RecordingShare::CaptureScreen(const std::string& pngPath) {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    std::ofstream out(pngPath, std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(kPng), sizeof(kPng));
    return static_cast<bool>(out);
}

// ---- pointer script

PointerScript& PointerScript::Idle(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Copying the latest frame keeps the pointer where it was; with nothing queued, that is
        // the frame Next gave out last.
        InputFrame f = frames_.empty() ? last_ : frames_.back();
        f.pointerDown = false;
        frames_.push_back(f);
    }
    return *this;
}

PointerScript& PointerScript::Press(Vec2 screen, int frames) {
    for (int i = 0; i < frames; ++i) {
        InputFrame f;
        f.pointerDown = true;
        f.pointer = screen;
        frames_.push_back(f);
    }
    return *this;
}

PointerScript& PointerScript::Release(int frames) { return Idle(frames); }

PointerScript& PointerScript::Tap(Vec2 screen) { return Press(screen, 1).Release(1); }

PointerScript& PointerScript::Drag(Vec2 from, Vec2 to, int frames) {
    // Both ends are included, so 4 frames queue five, at 0, 0.25, 0.5, 0.75 and 1 of the way. The
    // pointer is still down afterwards; a Release has to follow. With 0 frames a single press
    // lands on the end point.
    for (int i = 0; i <= frames; ++i) {
        const float t = frames > 0 ? static_cast<float>(i) / frames : 1.0f;
        Press(from + (to - from) * t, 1);
    }
    return *this;
}

InputFrame PointerScript::Next() {
    if (frames_.empty()) {
        last_.pointerDown = false;
        return last_;
    }
    last_ = frames_.front();
    frames_.pop_front();
    return last_;
}

// ---- backend

Backend::Backend() {
    SetScreenSize(1080, 1920);
    // The slots receive pointers to this object's members, so the destructor has to clear them
    // before the members go.
    SetAudioDevice(&audio);
    SetDeviceServices(&device);
    SetUrlOpener(&urls);
    SetShareSheet(&share);
}

Backend::~Backend() {
    SetAudioDevice(nullptr);
    SetDeviceServices(nullptr);
    SetUrlOpener(nullptr);
    SetShareSheet(nullptr);
}

void Backend::Step(const InputFrame& input) { Runtime::Step(input, true); }

void Backend::Steps(int n) {
    // Once the script is used up, the remaining steps run with the pointer up.
    for (int i = 0; i < n; ++i) Step(script_.Next());
}

void Backend::RunScript() {
    while (!script_.empty()) Step(script_.Next());
}

}  // namespace engine::headless

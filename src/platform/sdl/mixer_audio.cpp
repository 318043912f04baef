/*
 * Keeps one music position in sample frames and moves it in one of two ways: by the device's pulls
 * once the device is open, or by Pump until then. Pull runs on SDL's audio thread and reaches
 * Fill, which writes music and then effects. mutex_ guards the state shared with that thread, and
 * the methods ending in Locked expect the caller to hold it already.
 */
#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl/clip_bank.h"

namespace engine::sdl {
namespace {
constexpr double kRate = synth::kSampleRate;
}  // namespace

MixerAudio::MixerAudio(const ClipBank& bank, bool openNow) : bank_(bank) {
    if (openNow) OpenDevice();
}

void MixerAudio::OpenDevice() {
    if (open_) return;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("no audio: ") + SDL_GetError());
        return;
    }
    // SDL converts to whatever the device wants; the game's samples stay 44.1 kHz stereo.
    SDL_AudioSpec want{};
    want.freq = synth::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &MixerAudio::Pull;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        LogWarning(std::string("no audio device: ") + SDL_GetError());
        return;
    }
    {
        std::lock_guard lock(mutex_);  // from here on the device's pulls move the music clock
        open_ = true;
    }
    // SDL opens a device paused, so no pull comes before open_ has switched Pump off; otherwise
    // both could advance the clock.
    SDL_PauseAudioDevice(device_, 0);
}

MixerAudio::~MixerAudio() {
    // Closing waits for a running callback, so no pull can touch members that are being destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void MixerAudio::Pull(void* self, Uint8* stream, int bytes) {
    static_cast<MixerAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 4);
}

void MixerAudio::Fill(int16_t* out, size_t frames) {
    // FillMusicLocked may leave early or write only part of the buffer, so the rest must already
    // be silence.
    std::memset(out, 0, frames * 4);
    std::lock_guard lock(mutex_);
    // Music goes first because its gain is applied to the buffer itself and would scale the
    // effects too.
    FillMusicLocked(out, frames);
    effects_.MixInto(out, frames);
}

void MixerAudio::FillMusicLocked(int16_t* out, size_t frames) {
    if (!playing_ || paused_) return;
    // A track not ready yet plays as silence from the right position, so the game's music
    // clock is the same whether or not its samples can be made yet.
    if (!music_) music_ = bank_.OpenMusic(clip_);
    const float gain = std::clamp(volume_, 0.0f, 1.0f);
    while (frames > 0) {
        if (position_ >= length_) {
            // A loop of zero length would never use up a frame, so it ends like a finished track.
            if (!loop_ || length_ == 0) {
                playing_ = false;
                return;
            }
            position_ = 0;
        }
        // Each pass stops at the track's end: at 900 of 1000, a request for 256 frames renders
        // 100, wraps, then renders 156.
        const size_t n = std::min(frames, length_ - position_);
        if (music_) {
            // The samples can be shorter than the clip's stated length. The tail is then silent,
            // and the inner min keeps the unsigned subtraction from wrapping.
            music_->Render(position_, out, std::min(n, music_->frames() - std::min(position_, music_->frames())));
            for (size_t i = 0; i < 2 * n; ++i) out[i] = static_cast<int16_t>(out[i] * gain);
        }
        out += 2 * n;
        frames -= n;
        position_ += n;
    }
}

void MixerAudio::AdvanceLocked(size_t frames) {
    if (!playing_ || paused_) return;
    position_ += frames;
    if (position_ < length_) return;
    if (loop_ && length_ > 0) {
        position_ %= length_;
    } else {
        position_ = length_;
        playing_ = false;
    }
}

void MixerAudio::Pump(double realSeconds) {
    if (open_ || realSeconds <= 0) return;
    std::lock_guard lock(mutex_);
    AdvanceLocked(static_cast<size_t>(std::lround(realSeconds * kRate)));
}

void MixerAudio::PlayMusic(const AudioClip& clip, float volume, bool loop, float startSeconds) {
    std::lock_guard lock(mutex_);
    if (clip_ != clip.name) music_.reset();
    clip_ = clip.name;
    length_ = static_cast<size_t>(clip.length * kRate);
    loop_ = loop;
    volume_ = volume;
    size_t start = static_cast<size_t>(std::max(0.0f, startSeconds) * kRate);
    // A two-second loop started at 5 seconds begins at 1; without looping it counts as finished
    // and does not play.
    if (start >= length_) start = loop && length_ > 0 ? start % length_ : length_;
    position_ = start;
    playing_ = position_ < length_;
    paused_ = false;
}

void MixerAudio::StopMusic() {
    std::lock_guard lock(mutex_);
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void MixerAudio::PauseMusic() {
    std::lock_guard lock(mutex_);
    if (playing_) paused_ = true;
}

void MixerAudio::ResumeMusic() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

void MixerAudio::SetMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
}

float MixerAudio::MusicPosition() const {
    std::lock_guard lock(mutex_);
    // A paused track keeps playing_ set, so only a stopped or finished one reports 0.
    if (!playing_ && !paused_) return 0;
    return static_cast<float>(position_ / kRate);
}

bool MixerAudio::MusicPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_ && !paused_;
}

void MixerAudio::PlayEffect(const AudioClip& clip, float volume) {
    if (!open_) return;
    const synth::Pcm* pcm = bank_.Find(clip.name);
    if (!pcm) return;
    std::lock_guard lock(mutex_);
    effects_.Start(pcm->samples.data(), pcm->frames(), volume);
}

}  // namespace engine::sdl

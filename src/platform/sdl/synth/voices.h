#pragma once
// Building blocks of the synthesiser: a stereo buffer, instruments that add one note into it,
// drums, filters. Times are seconds, frequencies hertz, levels 0..1.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sdl/synth/synth.h"

namespace engine::sdl::synth {

// One note as it sounds, sample by sample: `count` frames from frame `first`; `sample` is called
// with each frame's time from the note's start in turn (it keeps its oscillators' state).
struct Voice {
    size_t first = 0, count = 0;
    float velocity = 1, pan = 0;
    std::function<double(double)> sample;
};

// Adds a sample with a pan from -1 (left) to 1 (right) into a stereo pair.
inline void MixInto(float& left, float& right, float value, float pan) {
    const float p = pan < -1 ? -1 : (pan > 1 ? 1 : pan);
    left += value * (p <= 0 ? 1.0f : 1.0f - p);
    right += value * (p >= 0 ? 1.0f : 1.0f + p);
}

class Buffer {
public:
    enum class Mode { Render, Score };
    // wrap: notes that run past the end continue at the start (seamless loops). A Score buffer
    // holds no samples: it keeps the notes played into it as voices, for a stream to sound.
    Buffer(double seconds, bool wrap, Mode mode = Mode::Render);
    size_t frames() const { return frames_; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
    bool wraps() const { return wrap_; }
    bool scoring() const { return mode_ == Mode::Score; }
    // Adds a sample at frame i with a pan from -1 (left) to 1 (right).
    void Add(size_t i, float value, float pan) {
        if (left_.empty()) return;
        if (i >= left_.size()) {
            if (!wrap_) return;
            i %= left_.size();
        }
        MixInto(left_[i], right_[i], value, pan);
    }
    void Keep(Voice v) { voices_.push_back(std::move(v)); }
    std::vector<Voice>& voices() { return voices_; }
    // Scales to peak `level` (soft-clipped), fades the last `fadeSeconds`, converts to PCM.
    Pcm ToPcm(float level, double fadeSeconds) const;

private:
    size_t frames_;
    std::vector<float> left_, right_;
    bool wrap_;
    Mode mode_;
    std::vector<Voice> voices_;
};

enum class Instrument {
    Lead,    // pulse wave with vibrato
    Bell,    // two-operator FM, long decay
    Pluck,   // plucked string
    Bass,    // filtered saw
    Pad,     // detuned saws, slow attack
    Chime,   // bright sine partials
    Brass,   // saw through an opening filter
};

struct Note {
    double start, length;  // seconds
    double frequency;
    float velocity = 0.8f;
    float pan = 0;
};

void Play(Buffer& out, Instrument instrument, const Note& note);

enum class Drum { Kick, Snare, Hat, OpenHat, Crash, Tom, Shaker };
void Hit(Buffer& out, Drum drum, double start, float velocity, float pan = 0);

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(double note);

// Deterministic noise, -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed) {}
    float Next();

private:
    uint32_t state_;
};

// A state-variable filter (trapezoidal, stable at any setting); cutoff in hertz, resonance 0..1.
class Filter {
public:
    void Set(double cutoff, double resonance);
    float Low(float in);
    float Band(float in);
    float High(float in);

private:
    void Step(float in);
    double a1_ = 1, a2_ = 0, a3_ = 0, k_ = 2;
    double ic1_ = 0, ic2_ = 0;
    double low_ = 0, band_ = 0, high_ = 0;
};

}  // namespace engine::sdl::synth

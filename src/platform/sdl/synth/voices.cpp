/*
 * Turns notes and drum hits into sound. Play and Hit pick a voice, which sets up its oscillators,
 * filters and decays and hands them to Render inside a closure. Render either adds the samples to
 * the buffer at once or, for a score, keeps the closure to be run later. The closures carry state,
 * so each must be sampled once per frame, in order from time zero. ToPcm finally scales the mixed
 * sound to a peak level and converts it to 16 bits.
 */
#include "platform/sdl/synth/voices.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Corrects the step of a naive wave at a phase wrap, so saws and pulses do not alias.
double PolyBlep(double t, double dt) {
    // Just after the wrap the correction runs from -1 back to 0. A saw at phase 0 becomes -1 + 1 =
    // 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it rises from 0 towards 1, which brings the saw's top down to 0 too, so
    // the two sides of the jump meet.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Times are in seconds and sustain is a level from 0 to 1.
struct Envelope {
    double attack, decay, sustain, release;
    // Level at time t of a note held for `held` seconds.
    double At(double t, double held) const {
        double level;
        if (t < attack) level = t / attack;
        else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
        else level = sustain;
        if (t > held) {
            const double r = (t - held) / release;
            // The release scales the level the note would have had, so letting go during the
            // attack makes no jump. It falls as a square: halfway through, a quarter is left.
            level *= r >= 1 ? 0 : (1 - r) * (1 - r);
        }
        return level;
    }
    // Added to the note's length when it is rendered, so the release has room to reach silence.
    double Tail() const { return release; }
};

// The phase is counted in turns from 0 to 1. One subtraction is enough to wrap it, as long as the
// frequency stays below the sample rate.
class Saw {
public:
    explicit Saw(double frequency, double phase = 0) : dt_(frequency / kSampleRate), phase_(phase) {}
    double Next() {
        double v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt_);
        phase_ += dt_;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }
    void SetFrequency(double f) { dt_ = f / kSampleRate; }

private:
    double dt_, phase_;
};

class Pulse {
public:
    Pulse(double frequency, double duty) : dt_(frequency / kSampleRate), duty_(duty) {}
    double Next() {
        double v = phase_ < duty_ ? 1.0 : -1.0;
        v += PolyBlep(phase_, dt_);
        // The wave falls at duty_, so the phase is shifted to put that edge at 0, where PolyBlep
        // expects a jump. The rising edge is corrected above and this one with the opposite sign.
        double shifted = phase_ - duty_;
        if (shifted < 0) shifted += 1;
        v -= PolyBlep(shifted, dt_);
        phase_ += dt_;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }
    void SetFrequency(double f) { dt_ = f / kSampleRate; }

private:
    double dt_, duty_, phase_ = 0;
};

// sin(2 pi turns) from a table: the synthesiser calls it millions of times at start-up.
double SinTurns(double turns) {
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        // One entry more than the size, so that i + 1 is still valid for the last step.
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    // Whole turns are dropped, so 2.25 turns gives x = 1024, a quarter of the table, where the
    // sine is 1. Values in between are interpolated.
    const double x = (turns - std::floor(turns)) * kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

// exp(-rate t) advanced one sample at a time.
class Decay {
public:
    explicit Decay(double rate) : step_(std::exp(-rate / kSampleRate)) {}
    // Returns the value before stepping, so the first call gives exactly 1. It counts calls and
    // not time, and must be called at the rate it was built for.
    double Next() {
        const double v = value_;
        value_ *= step_;
        return v;
    }

private:
    double step_, value_ = 1;
};

size_t Frames(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate); }

// Sounds a note: now, sample by sample, or kept as a voice when the buffer is a score.
template <class Sample>
void Render(Buffer& out, const Note& n, double tail, Sample sample) {
    // A drum hit has length 0, so its tail is its whole duration.
    const size_t first = Frames(n.start), count = Frames(n.length + tail);
    if (out.scoring()) {
        out.Keep({first, count, n.velocity, n.pan, std::move(sample)});
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        out.Add(first + i, static_cast<float>(sample(t) * n.velocity), n.pan);
    }
}

void Lead(Buffer& out, const Note& n) {
    const Envelope env{0.01, 0.12, 0.7, 0.08};
    Pulse osc(n.frequency, 0.3);
    Filter lp;
    // The cutoff follows the pitch, seven times the fundamental, so high and low notes keep a like
    // brightness up to the 9000 Hz limit.
    lp.Set(std::min(9000.0, n.frequency * 7), 0.2);
    // Captured by value, because a kept voice outlives this function and needs its own oscillator
    // and filter. The other instruments do the same.
    Render(out, n, env.Tail(), [=](double t) mutable {
        // Vibrato of 0.6 percent, 5.5 times a second, that waits for 0.12 s so short notes stay
        // plain.
        const double vibrato = t > 0.12 ? 1.0 + 0.006 * SinTurns(5.5 * t) : 1.0;
        osc.SetFrequency(n.frequency * vibrato);
        return lp.Low(static_cast<float>(osc.Next())) * 0.32 * env.At(t, n.length);
    });
}

void Bell(Buffer& out, const Note& n) {
    const double tail = 1.0;
    Decay decay(2.6), index(5.0);
    Render(out, n, tail, [=](double t) mutable {
        // Phase modulation: 2.2 is a depth in radians, divided by 2 pi because SinTurns takes
        // turns. The depth dies faster than the loudness, so the bell begins bright and ends
        // nearly pure.
        const double mod = SinTurns(n.frequency * 3.5 * t) * 2.2 * index.Next() / kTwoPi;
        const double attack = std::min(1.0, t / 0.004);
        return SinTurns(n.frequency * t + mod) * decay.Next() * attack * 0.45;
    });
}

void Pluck(Buffer& out, const Note& n) {
    // A plucked string as a loop of noise one period long: 441 Hz gives 100 samples. At least two
    // are needed, since each is averaged with its neighbour.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kSampleRate / n.frequency));
    std::vector<float> line(period);
    // Seeded from the pitch, so the same note sounds the same each time.
    Noise noise(static_cast<uint32_t>(n.frequency * 1000));
    for (float& s : line) s = noise.Next();
    size_t idx = 0;
    const double tail = 0.25;
    Render(out, n, tail, [=](double t) mutable {
        const size_t next = idx + 1 == period ? 0 : idx + 1;
        const float v = line[idx];
        // Averaging neighbours dulls the high partials first, as a string does. The two weights
        // sum to 0.994, so the rest fades as well.
        line[idx] = 0.497f * (line[idx] + line[next]);
        idx = next;
        const double release = t > n.length ? std::max(0.0, 1 - (t - n.length) / tail) : 1.0;
        return v * 0.5 * release;
    });
}

void Bass(Buffer& out, const Note& n) {
    const Envelope env{0.005, 0.15, 0.6, 0.06};
    Saw osc(n.frequency);
    Filter lp;
    // Multiplied by 16 to make up for the rarer calls, so in real time the sweep still falls as
    // exp(-9 t).
    Decay sweep(9.0 * 16);  // advanced once per 16 samples
    size_t frame = 0;
    Render(out, n, env.Tail(), [=](double t) mutable {
        // The cutoff drops from 1580 Hz towards 180 Hz. Updating it every 16 samples spares most
        // of the calls to tan.
        if (frame++ % 16 == 0) lp.Set(180 + 1400 * sweep.Next(), 0.35);
        return lp.Low(static_cast<float>(osc.Next())) * 0.55 * env.At(t, n.length);
    });
}

void Pad(Buffer& out, const Note& n) {
    const Envelope env{0.35, 0.3, 0.8, 0.6};
    // Two saws 0.3 percent to either side of the pitch beat slowly, at 2.64 Hz for a 440 Hz note.
    // The third is an octave up, and differing start phases keep their jumps apart.
    Saw a(n.frequency * 0.997, 0.0), b(n.frequency * 1.003, 0.33), c(n.frequency * 2.0, 0.66);
    Filter lp;
    lp.Set(std::min(5000.0, n.frequency * 4), 0.1);
    Render(out, n, env.Tail(), [=](double t) mutable {
        // 2.35 is the sum of the weights, so the mix keeps within the range of one saw.
        const double v = (a.Next() + b.Next() + 0.35 * c.Next()) / 2.35;
        return lp.Low(static_cast<float>(v)) * 0.22 * env.At(t, n.length);
    });
}

void Chime(Buffer& out, const Note& n) {
    const double tail = 0.5;
    // The higher partials die sooner, so the chime softens as it rings.
    Decay d1(6), d2(9), d3(14);
    Render(out, n, tail, [=](double t) mutable {
        const double attack = std::min(1.0, t / 0.002);
        const double v = SinTurns(n.frequency * t) * d1.Next() + 0.5 * SinTurns(n.frequency * 2.01 * t) * d2.Next() +
                         0.25 * SinTurns(n.frequency * 3.98 * t) * d3.Next();
        return v * attack * 0.4;
    });
}

void Brass(Buffer& out, const Note& n) {
    const Envelope env{0.04, 0.2, 0.75, 0.12};
    Saw a(n.frequency), b(n.frequency * 1.004, 0.5);
    Filter lp;
    size_t frame = 0;
    Render(out, n, env.Tail(), [=](double t) mutable {
        // The filter opens over the first 0.08 s from 1.5 to 6.5 times the pitch, 660 Hz to 2860
        // Hz for a 440 Hz note, which makes the swell of the attack.
        if (frame++ % 16 == 0) lp.Set(std::min(8000.0, n.frequency * (1.5 + 5.0 * std::min(1.0, t / 0.08))), 0.25);
        const double v = 0.5 * (a.Next() + b.Next());
        return lp.Low(static_cast<float>(v)) * 0.35 * env.At(t, n.length);
    });
}

}  // namespace

Buffer::Buffer(double seconds, bool wrap, Mode mode) : frames_(Frames(seconds)), wrap_(wrap), mode_(mode) {
    // A score buffer gets no sample memory. Its left_ and right_ stay empty, so ToPcm on it
    // returns no frames.
    if (mode == Mode::Render) {
        left_.assign(frames_, 0.0f);
        right_.assign(frames_, 0.0f);
    }
}

Pcm Buffer::ToPcm(float level, double fadeSeconds) const {
    float peak = 1e-6f;
    // One peak for both channels, so the scaling keeps their balance. It is taken before the fade.
    for (size_t i = 0; i < left_.size(); ++i) peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
    const float gain = level / peak;
    const size_t fade = std::min(left_.size(), Frames(fadeSeconds));
    Pcm pcm;
    pcm.samples.resize(left_.size() * 2);
    for (size_t i = 0; i < left_.size(); ++i) {
        float g = gain;
        if (fade > 0 && i >= left_.size() - fade) g *= static_cast<float>(left_.size() - i) / static_cast<float>(fade);
        pcm.samples[2 * i] = static_cast<int16_t>(std::lround(std::clamp(left_[i] * g, -1.0f, 1.0f) * 32767));
        pcm.samples[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(right_[i] * g, -1.0f, 1.0f) * 32767));
    }
    return pcm;
}

void Play(Buffer& out, Instrument instrument, const Note& note) {
    switch (instrument) {
    case Instrument::Lead: Lead(out, note); break;
    case Instrument::Bell: Bell(out, note); break;
    case Instrument::Pluck: Pluck(out, note); break;
    case Instrument::Bass: Bass(out, note); break;
    case Instrument::Pad: Pad(out, note); break;
    case Instrument::Chime: Chime(out, note); break;
    case Instrument::Brass: Brass(out, note); break;
    }
}

void Hit(Buffer& out, Drum drum, double start, float velocity, float pan) {
    // Seeded from the start time and the drum, so hits at different times get different noise
    // while repeated renderings stay the same.
    Noise noise(static_cast<uint32_t>(start * 10007) + static_cast<uint32_t>(drum) * 7919 + 1);
    auto onset = [](double t) { return std::min(1.0, t / 0.0008); };  // no click where a hit begins
    Filter f;
    const Note n{start, 0, 0, velocity, pan};
    switch (drum) {
    case Drum::Kick: {
        double phase = 0;
        Decay sweep(30), body(8);
        Render(out, n, 0.4, [=](double t) mutable {
            // The phase is in turns, so hertz divided by the sample rate is the step. The pitch
            // falls from 155 Hz towards 45 Hz.
            phase += (45 + 110 * sweep.Next()) / kSampleRate;
            const double click = t < 0.003 ? (1 - t / 0.003) * 0.5 : 0;
            return (SinTurns(phase) * body.Next() + click) * 0.9 * onset(t);
        });
        break;
    }
    case Drum::Snare:
        // Must come before the lambda, which copies the filter as it is at that moment.
        f.Set(1900, 0.3);
        {
            Decay toneDecay(30), noiseDecay(16);
            Render(out, n, 0.22, [=](double t) mutable {
                const double tone = SinTurns(185 * t) * toneDecay.Next();
                return (f.Band(noise.Next()) * 1.6 * noiseDecay.Next() + tone * 0.5) * 0.6 * onset(t);
            });
        }
        break;
    case Drum::Hat:
        f.Set(8000, 0.2);
        {
            Decay d(70);
            Render(out, n, 0.05, [=](double t) mutable { return f.High(noise.Next()) * d.Next() * 0.28 * onset(t); });
        }
        break;
    case Drum::OpenHat:
        f.Set(7000, 0.2);
        {
            Decay d(11);
            Render(out, n, 0.3, [=](double t) mutable { return f.High(noise.Next()) * d.Next() * 0.22 * onset(t); });
        }
        break;
    case Drum::Crash:
        f.Set(4500, 0.1);
        {
            Decay d(2.6);
            Render(out, n, 1.6, [=](double t) mutable { return f.High(noise.Next()) * d.Next() * 0.3 * onset(t); });
        }
        break;
    case Drum::Tom: {
        double phase = 0;
        Decay sweep(18), body(9);
        Render(out, n, 0.35, [=](double) mutable {
            // Falls from 230 Hz towards 110 Hz. The sine starts near zero, so no onset ramp is
            // needed.
            phase += (110 + 120 * sweep.Next()) / kSampleRate;
            return SinTurns(phase) * body.Next() * 0.7;
        });
        break;
    }
    case Drum::Shaker:
        f.Set(5500, 0.4);
        {
            Decay d(40);
            // A soft rise over 15 ms replaces the sharp onset of the other noise drums.
            Render(out, n, 0.08, [=](double t) mutable { return f.Band(noise.Next()) * std::min(1.0, t / 0.015) * d.Next() * 0.5; });
        }
        break;
    }
}

// Note 69 is 440 Hz, and each 12 semitones double it: 81 gives 880 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Noise::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low eight bits, the least random of such a generator, and maps the rest to -1 up
    // to just below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void Filter::Set(double cutoff, double resonance) {
    // The tangent grows without bound near half the sample rate, so the cutoff is held to 45
    // percent of it, 19845 Hz.
    const double g = std::tan(kPi * std::clamp(cutoff, 10.0, kSampleRate * 0.45) / kSampleRate);
    // Damping: resonance 0 gives 2 and the limit of 0.95 gives 0.1. It must stay above zero, or
    // the filter would ring on without end.
    k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// One step works out low, band and high together and moves the memory in ic1_ and ic2_ forward.
// Low, Band and High each call it, so use one of them per sample; a second call would advance the
// filter twice.
void Filter::Step(float in) {
    const double v3 = in - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = in - k_ * v1 - v2;
}

float Filter::Low(float in) {
    Step(in);
    return static_cast<float>(low_);
}
float Filter::Band(float in) {
    Step(in);
    return static_cast<float>(band_);
}
float Filter::High(float in) {
    Step(in);
    return static_cast<float>(high_);
}

}  // namespace engine::sdl::synth

// The twelve sound effects, each made to sound like what it is named for.
#include <algorithm>
#include <cmath>

#include "platform/sdl/synth/recipes.h"
#include "platform/sdl/synth/voices.h"

namespace engine::sdl::synth {
namespace {

// Turns per-second rates into radians below, because the sweeps here use std::sin on a phase in
// radians.
constexpr double kPi = 3.14159265358979323846;

// Fills the buffer from a function of time (seconds).
template <class Fn>
void Shape(Buffer& out, double start, double seconds, float pan, Fn fn) {
    const size_t first = static_cast<size_t>(start * kSampleRate);
    const size_t count = static_cast<size_t>(seconds * kSampleRate);
    // fn is called once per sample in rising order, with t counted from the start of the shape and
    // not of the clip. The callers rely on this: their lambdas carry a phase, a filter or a noise
    // state from one sample to the next.
    for (size_t i = 0; i < count; ++i) out.Add(first + i, static_cast<float>(fn(static_cast<double>(i) / kSampleRate)), pan);
}

// Chains: a rising sparkle that grows longer and brighter with the chain.
Pcm Chain(const assets::ClipEntry& clip, int n) {
    Buffer out(clip.length, false);
    // Semitones above the base, a major chord spread over two octaves.
    const int steps[6] = {0, 4, 7, 12, 16, 19};
    // Each link lifts the whole figure by a tone: 84 for n = 1, 92 for n = 5.
    const int base = 84 + 2 * (n - 1);
    // Two notes for n = 1 and six for n = 5. The cap keeps i inside the six entries of steps.
    const int count = std::min(6, n + 1);
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        Play(out, Instrument::Chime, {i * 0.05, last ? 0.2 : 0.05, Midi(base + steps[i]), last ? 0.9f : 0.7f,
                                      -0.3f + 0.6f * static_cast<float>(i) / static_cast<float>(count)});
    }
    // From the third link on, quiet bells two octaves higher are laid over the chimes, one per
    // link. For n = 3 the base is 88, so they play 112, 116 and 119.
    if (n >= 3) {
        for (int i = 0; i < n; ++i)
            Play(out, Instrument::Bell, {0.1 + i * 0.03, 0.05, Midi(base + 24 + steps[i % 6]), 0.25f, 0.4f});
    }
    // The peak level grows with n, from 0.74 for one link to 0.9 for five.
    return out.ToPcm(0.7f + 0.04f * static_cast<float>(n), 0.05);
}

// A recipe is a plain function pointer that takes nothing but the clip, so each chain length needs
// a function of its own to fix n.
Pcm Chain1(const assets::ClipEntry& c) { return Chain(c, 1); }
Pcm Chain2(const assets::ClipEntry& c) { return Chain(c, 2); }
Pcm Chain3(const assets::ClipEntry& c) { return Chain(c, 3); }
Pcm Chain4(const assets::ClipEntry& c) { return Chain(c, 4); }
Pcm Chain5(const assets::ClipEntry& c) { return Chain(c, 5); }

// The falling "wah, wah, wah, waaah" of a lost round.
Pcm GameOver(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        // Notes start 0.38 s apart and are held for 0.3 s. The brass release of 0.12 s carries
        // each one slightly into the next, so the fall sounds joined.
        Play(out, Instrument::Brass, {i * 0.38, last ? 1.1 : 0.3, Midi(notes[i]), 0.8f, 0});
        Play(out, Instrument::Brass, {i * 0.38, last ? 1.1 : 0.3, Midi(notes[i] - 12), 0.5f, 0});
    }
    // 1.14 is 3 * 0.38, the start of the last note. The pad and the tom below must move with it if
    // the spacing changes.
    Play(out, Instrument::Pad, {1.14, 0.8, Midi(40), 0.5f, 0});
    Hit(out, Drum::Tom, 1.14, 0.6f);
    return out.ToPcm(0.8f, 0.2);
}

// A short fanfare climbing to a held chord, with sparkles.
Pcm LevelUp(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    const int run[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) Play(out, Instrument::Brass, {i * 0.08, 0.08, Midi(run[i]), 0.7f, 0});
    // The run ends at 0.24 s, so the chord at 0.26 s follows almost without a gap. The crash below
    // shares its start.
    for (int t : {72, 76, 79, 84}) Play(out, Instrument::Brass, {0.26, 0.55, Midi(t), 0.55f, 0});
    for (int i = 0; i < 8; ++i) Play(out, Instrument::Chime, {0.3 + i * 0.05, 0.05, Midi(88 + i * 2), 0.35f, -0.5f + 0.13f * static_cast<float>(i)});
    Hit(out, Drum::Crash, 0.26, 0.5f);
    return out.ToPcm(0.85f, 0.15);
}

// A blast: a falling roar of noise over a deep boom.
Pcm Explosion(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    // A fixed seed makes the noise, and so the clip, the same at each rendering.
    Noise noise(11);
    Filter lp;
    Shape(out, 0, clip.length, 0, [&](double t) {
        // The cutoff falls from 6200 Hz towards 200 Hz. Set changes the coefficients and leaves
        // the filter's memory alone, so it can be called for each sample.
        lp.Set(200 + 6000 * std::exp(-t * 6), 0.2);
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5);
        return lp.Low(noise.Next()) * env * 1.4;
    });
    double phase = 0;
    Shape(out, 0, 0.6, 0, [&](double t) {
        // The phase is summed step by step because the frequency moves, from 100 Hz down towards
        // 30 Hz. Multiplying the current frequency by t instead would bend the pitch wrongly.
        phase += 2 * kPi * (30 + 70 * std::exp(-t * 12)) / kSampleRate;
        return std::sin(phase) * std::exp(-t * 6) * 0.9;
    });
    Noise crackle(5);
    Shape(out, 0.05, 0.5, 0.3f, [&](double t) {
        const float n = crackle.Next();
        // Noise spread evenly between -1 and 1 exceeds 0.985 in size about 1.5 percent of the
        // time, which leaves sparse single-sample clicks.
        return (std::fabs(n) > 0.985f ? n : 0.0f) * std::exp(-t * 5) * 1.5;
    });
    return out.ToPcm(0.9f, 0.1);
}

// A soft pop: the pitch drops fast.
Pcm PoinHit(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    double phase = 0;
    Shape(out, 0, clip.length, 0, [&](double t) {
        // Starts at 1120 Hz and settles near 420 Hz within a few hundredths of a second.
        phase += 2 * kPi * (420 + 700 * std::exp(-t * 60)) / kSampleRate;
        return std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t * 38);
    });
    return out.ToPcm(0.7f, 0.02);
}

// A whoosh rising up the column.
Pcm PoinThrow(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    Noise noise(3);
    Filter bp;
    Shape(out, 0, clip.length, 0, [&](double t) {
        // Runs from 0 towards 1 over the clip, so sweep and envelope stretch with its length. A
        // clip of zero length has no samples, so the division is not reached.
        const double u = t / clip.length;
        bp.Set(500 + 3500 * u, 0.6);
        // The half sine is zero at both ends, and the second factor leans the swell towards the
        // start.
        const double env = std::sin(kPi * std::min(1.0, u)) * (1 - 0.4 * u);
        return bp.Band(noise.Next()) * env * 1.6;
    });
    return out.ToPcm(0.6f, 0.03);
}

// A block pressed: a wooden clunk and a metal ring.
Pcm PushSpecialBlock(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    Hit(out, Drum::Tom, 0, 0.8f);
    Play(out, Instrument::Bell, {0.015, 0.05, Midi(91), 0.5f, 0.2f});
    Play(out, Instrument::Chime, {0.03, 0.05, Midi(96), 0.35f, -0.2f});
    return out.ToPcm(0.75f, 0.06);
}

// "Ready... go!": two counting notes and a bright chord.
Pcm Opening(const assets::ClipEntry& clip) {
    Buffer out(clip.length, false);
    Play(out, Instrument::Chime, {0.0, 0.15, Midi(79), 0.8f, -0.2f});
    Play(out, Instrument::Chime, {0.35, 0.15, Midi(79), 0.8f, 0.2f});
    // The chord falls 0.35 s after the second count, the same gap as between the two counts, so
    // the three form a steady beat.
    for (int t : {72, 76, 79, 84}) Play(out, Instrument::Brass, {0.7, 0.6, Midi(t), 0.6f, 0});
    Play(out, Instrument::Chime, {0.7, 0.4, Midi(91), 0.6f, 0});
    Hit(out, Drum::Crash, 0.7, 0.45f);
    Hit(out, Drum::Kick, 0.7, 0.8f);
    return out.ToPcm(0.85f, 0.2);
}

}  // namespace

const std::vector<Recipe>& EffectRecipes() {
    // Built on the first call, once even if several rendering threads arrive together, and then
    // kept, so pointers to its entries stay valid. Names are compared exactly with the clip's
    // name.
    static const std::vector<Recipe> recipes = {
        {"ChainSE_1", Chain1},
        {"ChainSE_2", Chain2},
        {"ChainSE_3", Chain3},
        {"ChainSE_4", Chain4},
        {"ChainSE_5", Chain5},
        {"GameOverSE", GameOver},
        {"LevelUpSE", LevelUp},
        {"ExplosionSpecialBlockSE", Explosion},
        {"PoinHitSE", PoinHit},
        {"PoinThrowSE", PoinThrow},
        {"PushSpecialBlockSE", PushSpecialBlock},
        {"OpeningSE", Opening},
    };
    return recipes;
}

}  // namespace engine::sdl::synth

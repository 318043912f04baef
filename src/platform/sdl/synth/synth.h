#pragma once
// The synthesiser that makes the game's music and sound effects at start-up. No SDL here, so
// benchmarks and tests can render without an audio device.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/catalogue.h"

namespace engine::sdl::synth {

constexpr int kSampleRate = 44100;

// 16-bit stereo, interleaved left and right.
struct Pcm {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / 2; }
    float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
};

bool HasRecipe(const std::string& clipName);
// Exactly clip.length seconds of sound; silence for a clip without a recipe.
Pcm Render(const assets::ClipEntry& clip);
// Every clip, spread over `threads` worker threads (at least one).
std::vector<Pcm> RenderAll(const std::vector<assets::ClipEntry>& clips, unsigned threads);

}  // namespace engine::sdl::synth

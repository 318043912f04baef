#pragma once
// The recipe of every clip, by name: music in music.cpp, effects in effects.cpp.
#include <vector>

#include "platform/sdl/synth/synth.h"
#include "platform/sdl/synth/voices.h"

namespace engine::sdl::synth {

struct Recipe {
    const char* name;
    Pcm (*render)(const assets::ClipEntry& clip);
};

// A music track is a score: its notes played into a buffer as long as the clip, which is then
// brought to `level` at its loudest and faded over its last `fadeSeconds`.
struct MusicScore {
    const char* name;
    bool loops;  // notes ringing past the end are heard at the start
    float level;
    double fadeSeconds;
    void (*score)(Buffer& out, const assets::ClipEntry& clip);
};

const std::vector<MusicScore>& MusicScores();
const std::vector<Recipe>& EffectRecipes();
const MusicScore* FindMusicScore(const std::string& name);

}  // namespace engine::sdl::synth

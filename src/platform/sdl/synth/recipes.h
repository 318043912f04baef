#pragma once
// The recipe of every clip, by name: music in music.cpp, effects in effects.cpp.
#include <vector>

#include "platform/sdl/synth/synth.h"

namespace engine::sdl::synth {

struct Recipe {
    const char* name;
    Pcm (*render)(const assets::ClipEntry& clip);
};

const std::vector<Recipe>& MusicRecipes();
const std::vector<Recipe>& EffectRecipes();

}  // namespace engine::sdl::synth

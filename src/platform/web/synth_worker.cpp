// The synthesiser's Web Worker: renders one clip of the catalogue per call and sends its
// samples back. It shares nothing with the game's memory, so it needs no threads of the program.
#include <emscripten.h>

#include <cstring>

#include "platform/assets/catalogue.h"
#include "platform/sdl/synth/synth.h"

// data: the clip's index in the audio catalogue (an int). Answers with 16-bit stereo samples,
// or nothing for an index the catalogue does not have.
extern "C" EMSCRIPTEN_KEEPALIVE void bolubo_synth_render(char* data, int size) {
    int index = -1;
    if (size == static_cast<int>(sizeof index)) std::memcpy(&index, data, sizeof index);
    const auto& clips = engine::assets::AudioCatalogue();
    if (index < 0 || static_cast<size_t>(index) >= clips.size()) {
        emscripten_worker_respond(nullptr, 0);
        return;
    }
    engine::sdl::synth::Pcm pcm = engine::sdl::synth::Render(clips[static_cast<size_t>(index)]);
    emscripten_worker_respond(reinterpret_cast<char*>(pcm.samples.data()),
                              static_cast<int>(pcm.samples.size() * sizeof(int16_t)));
}

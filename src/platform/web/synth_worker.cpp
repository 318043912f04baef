// The synthesiser's Web Worker: makes one clip of the catalogue per call and sends it back. An
// effect comes back as its samples; a music track as its measure (gain, fade, the notes that
// wrap round its loop), since the page plays music as a stream from its score. The worker shares
// nothing with the game's memory, so the program needs no threads of its own.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/assets/catalogue.h"
#include "platform/sdl/synth/synth.h"
#include "platform/web/synth_message.h"

// data: the clip's index in the audio catalogue (an int). Answers nothing for an index the
// catalogue does not have.
extern "C" EMSCRIPTEN_KEEPALIVE void bolubo_synth_render(char* data, int size) {
    int index = -1;
    if (size == static_cast<int>(sizeof index)) std::memcpy(&index, data, sizeof index);
    const auto& clips = engine::assets::AudioCatalogue();
    if (index < 0 || static_cast<size_t>(index) >= clips.size()) {
        emscripten_worker_respond(nullptr, 0);
        return;
    }
    const auto& clip = clips[static_cast<size_t>(index)];
    std::vector<char> answer;
    if (clip.music) {
        if (auto levels = engine::sdl::synth::MeasureTrack(clip)) answer = engine::web::PackLevels(*levels);
    } else {
        const engine::sdl::synth::Pcm pcm = engine::sdl::synth::Render(clip);
        answer.resize(pcm.samples.size() * sizeof(int16_t));
        std::memcpy(answer.data(), pcm.samples.data(), answer.size());
    }
    emscripten_worker_respond(answer.data(), static_cast<int>(answer.size()));
}

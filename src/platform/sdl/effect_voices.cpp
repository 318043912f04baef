/*
 * Mixes overlapping effects from a fixed set of voices, where a null sample pointer marks a free
 * one. Start claims a free voice and MixInto advances it, then frees it when its clip ends.
 */
#include "platform/sdl/effect_voices.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

bool EffectVoices::Start(const int16_t* samples, size_t frames, float volume) {
    // Volume becomes a whole number of 128ths: 0.5 gives 64, while 0.003 rounds to 0 and is
    // refused as silent.
    const int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kFullVolume));
    if (!samples || frames == 0 || level == 0) return false;
    for (Voice& v : voices_)
        if (!v.samples) {
            v = {samples, frames, 0, level};
            return true;
        }
    return false;
}

void EffectVoices::MixInto(int16_t* out, size_t frames) {
    for (Voice& v : voices_) {
        if (!v.samples) continue;
        const size_t n = std::min(frames, v.frames - v.position);
        const int16_t* in = v.samples + 2 * v.position;
        for (size_t i = 0; i < 2 * n; ++i) {
            // The sum is an int, so 30000 + 20000 * 64 / 128 reaches 40000 before it is held to
            // 32767.
            const int mixed = out[i] + in[i] * v.volume / kFullVolume;
            out[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
        }
        v.position += n;
        if (v.position >= v.frames) v = {};
    }
}

size_t EffectVoices::sounding() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples != nullptr; }));
}

}  // namespace engine::sdl

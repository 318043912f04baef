#pragma once
// Sound effects that overlap: each plays its clip once, from the start, at its own volume, summed
// over what is already in the buffer (the music) and held to the 16-bit range.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::sdl {

class EffectVoices {
public:
    static constexpr size_t kVoices = 24;  // effects that can sound at once; one more is dropped

    // `samples` (interleaved stereo, `frames` long) must outlive the voice. False when every voice
    // is busy or the volume is silent.
    bool Start(const int16_t* samples, size_t frames, float volume);
    // Adds `frames` stereo frames of every sounding voice into `out`.
    void MixInto(int16_t* out, size_t frames);
    size_t sounding() const;
    void StopAll() { voices_ = {}; }

private:
    struct Voice {
        const int16_t* samples = nullptr;
        size_t frames = 0, position = 0;
        int volume = 0;  // out of kFullVolume
    };
    static constexpr int kFullVolume = 128;
    std::array<Voice, kVoices> voices_{};
};

}  // namespace engine::sdl

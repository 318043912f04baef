#pragma once
// A music track's measure as the sound worker sends it: gain (float), fade frames (uint32),
// then the wrap-in samples (floats).
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/sdl/synth/synth.h"

namespace engine::web {

inline std::vector<char> PackLevels(const sdl::synth::TrackLevels& levels) {
    const uint32_t fade = static_cast<uint32_t>(levels.fadeFrames);
    std::vector<char> out(sizeof(float) + sizeof fade + levels.wrapIn.size() * sizeof(float));
    std::memcpy(out.data(), &levels.gain, sizeof(float));
    std::memcpy(out.data() + sizeof(float), &fade, sizeof fade);
    if (!levels.wrapIn.empty())
        std::memcpy(out.data() + sizeof(float) + sizeof fade, levels.wrapIn.data(), levels.wrapIn.size() * sizeof(float));
    return out;
}

// Nothing for a message too short or of a length that is not whole samples.
inline std::optional<sdl::synth::TrackLevels> UnpackLevels(const char* data, size_t size) {
    constexpr size_t head = sizeof(float) + sizeof(uint32_t);
    if (size < head || (size - head) % sizeof(float) != 0) return std::nullopt;
    sdl::synth::TrackLevels levels;
    uint32_t fade = 0;
    std::memcpy(&levels.gain, data, sizeof(float));
    std::memcpy(&fade, data + sizeof(float), sizeof fade);
    levels.fadeFrames = fade;
    levels.wrapIn.resize((size - head) / sizeof(float));
    if (!levels.wrapIn.empty()) std::memcpy(levels.wrapIn.data(), data + head, size - head);
    return levels;
}

}  // namespace engine::web

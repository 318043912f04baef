#pragma once
// The synthesised clips, rendered by idle-priority worker threads from start-up: the effects
// first, then the music tracks in the order the game needs them. Music is not kept as samples:
// a track is measured once (its level and the notes that wrap round its loop) and then played
// as a stream from its score.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/synth/synth.h"

namespace engine::sdl {

// A music track as the mixer pulls it, a few thousand frames at a time.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    virtual size_t frames() const = 0;
    // Writes `count` stereo frames from frame `from` on (not past the end).
    virtual void Render(size_t from, int16_t* out, size_t count) = 0;
};

class ClipBank {
public:
    ClipBank() = default;
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    void Start(unsigned threads);
    // The samples of an effect, or null while it is still being rendered (or has no entry).
    const synth::Pcm* Find(std::string_view name) const;
    // A music track to play, or null while it is not ready (or has no entry).
    std::unique_ptr<MusicSource> OpenMusic(std::string_view name) const;
    // Once every clip of the catalogue has been rendered (music: measured).
    bool allReady() const {
        return !slots_.empty() &&
               std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return s->ready.load(std::memory_order_acquire); });
    }

private:
    struct Slot {
        assets::ClipEntry clip;
        synth::Pcm pcm;                                  // effects
        std::shared_ptr<const synth::TrackLevels> levels;  // music
        std::atomic<bool> ready{false};
    };
    void Work();
    const Slot* SlotOf(std::string_view name) const;

    std::vector<std::unique_ptr<Slot>> slots_;  // in render order
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};  // leaving: clips not yet begun are not rendered
    std::vector<std::thread> workers_;
};

}  // namespace engine::sdl

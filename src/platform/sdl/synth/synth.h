#pragma once
// The synthesiser that makes the game's music and sound effects at start-up. No SDL here, so
// benchmarks and tests can render without an audio device.
#include <cstdint>
#include <memory>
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
// Exactly clip.length seconds of sound; silence for a clip without a recipe. Music is played
// from a MusicStream instead; its whole rendering is for tests and benchmarks.
Pcm Render(const assets::ClipEntry& clip);

// What a music track must know of its whole before it can be played as a stream: the gain that
// puts its loudest sample at its level, and the notes that ring on past the end of a loop into
// its start (stereo, interleaved). Measuring costs one rendering of the track, kept nowhere.
struct TrackLevels {
    float gain = 1;
    size_t fadeFrames = 0;
    std::vector<float> wrapIn;
};
// Null for a clip that is not a music track.
std::shared_ptr<const TrackLevels> MeasureTrack(const assets::ClipEntry& clip);

struct Voice;

// A music track synthesised as it plays, a few thousand frames at a time, so that no track is
// held whole: the same samples as Render, to within one step of rounding.
class MusicStream {
public:
    MusicStream(const assets::ClipEntry& clip, std::shared_ptr<const TrackLevels> levels);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    size_t frames() const { return frames_; }
    // Writes `count` stereo frames of the track from frame `from` (not past its end). A start
    // other than where the last call ended plays the score again from there.
    void Render(size_t from, int16_t* out, size_t count);

private:
    void Restart(size_t from);

    assets::ClipEntry clip_;
    std::shared_ptr<const TrackLevels> levels_;
    size_t frames_ = 0;
    size_t cursor_ = static_cast<size_t>(-1);
    std::vector<Voice> voices_;
    std::vector<size_t> done_;  // frames of each voice sounded so far
    std::vector<float> left_, right_;
};
// Every clip, spread over `threads` worker threads (at least one).
std::vector<Pcm> RenderAll(const std::vector<assets::ClipEntry>& clips, unsigned threads);

}  // namespace engine::sdl::synth

// Music played from its score as it goes: the voices of the notes that sound in each block are
// run for that block only, in the order the score played them, as a whole rendering would.
#include <algorithm>
#include <cmath>

#include "platform/sdl/synth/recipes.h"
#include "platform/sdl/synth/synth.h"
#include "platform/sdl/synth/voices.h"

namespace engine::sdl::synth {
namespace {

// Also the size of the scratch buffers, so no call to SumVoices may ask for more frames than this.
constexpr size_t kBlock = 2048;  // frames summed at a time

std::vector<Voice> ScoreVoices(const MusicScore& m, const assets::ClipEntry& clip) {
    // In Score mode the buffer stores a voice for each note and computes no samples, so running
    // the score is cheap.
    Buffer score(clip.length, m.loops, Buffer::Mode::Score);
    m.score(score, clip);
    return std::move(score.voices());
}

// Adds every voice's samples for frames [from, from + count) into left/right, each voice going
// on from where it stopped (done[k] frames into it).
void SumVoices(std::vector<Voice>& voices, std::vector<size_t>& done, size_t from, size_t count, float* left, float* right) {
    const size_t to = from + count;
    for (size_t k = 0; k < voices.size(); ++k) {
        Voice& v = voices[k];
        const size_t end = v.first + v.count;
        // Passes over voices that start after the block, ended before it or have already been run
        // to their end.
        if (v.first >= to || end <= from || done[k] >= v.count) continue;
        const size_t stop = std::min(end, to);
        // Voices carry state and must be sampled once per frame in order. Blocks therefore have to
        // follow one another: if done[k] lagged behind `from`, frame - from would wrap below zero.
        // A voice of 2000 frames starting at 3000 gives 1096 frames to the block 2048 to 4096, and
        // the next block resumes at 4096.
        for (size_t frame = v.first + done[k]; frame < stop; ++frame) {
            const double t = static_cast<double>(frame - v.first) / kSampleRate;
            MixInto(left[frame - from], right[frame - from], static_cast<float>(v.sample(t) * v.velocity), v.pan);
        }
        done[k] = stop - v.first;
    }
}

// Clamped before rounding, so a sum just above full scale cannot overflow 16 bits.
int16_t ToSample(float v, float gain) { return static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767)); }

}  // namespace

std::shared_ptr<const TrackLevels> MeasureTrack(const assets::ClipEntry& clip) {
    const MusicScore* m = FindMusicScore(clip.name);
    if (!m) return nullptr;
    std::vector<Voice> voices = ScoreVoices(*m, clip);
    std::vector<size_t> done(voices.size(), 0);
    const size_t frames = static_cast<size_t>(clip.length * kSampleRate);
    size_t last = frames;
    for (const Voice& v : voices) last = std::max(last, v.first + v.count);
    // A loop hears what rings past its end at its start (once round at most).
    const size_t wrap = m->loops ? std::min(frames, last - frames) : 0;

    auto levels = std::make_shared<TrackLevels>();
    levels->fadeFrames = std::min(frames, static_cast<size_t>(std::max(0.0, m->fadeSeconds) * kSampleRate));
    levels->wrapIn.assign(wrap * 2, 0.0f);
    // The opening frames are held back in head, because their final value is not known until the
    // tails past the end have been computed.
    std::vector<float> head(wrap * 2, 0.0f), left(kBlock), right(kBlock);
    // A tiny floor, so a silent track does not divide by zero.
    float peak = 1e-6f;
    for (size_t from = 0; from < frames + wrap; from += kBlock) {
        const size_t n = std::min(kBlock, frames + wrap - from);
        std::fill_n(left.begin(), n, 0.0f);
        std::fill_n(right.begin(), n, 0.0f);
        SumVoices(voices, done, from, n, left.data(), right.data());
        for (size_t j = 0; j < n; ++j) {
            const size_t frame = from + j;
            // Opening frames go to head and those past the end to wrapIn. The rest are final
            // already and count towards the peak at once.
            float* into = frame < wrap ? &head[2 * frame] : frame >= frames ? &levels->wrapIn[2 * (frame - frames)] : nullptr;
            if (into) {
                into[0] = left[j];
                into[1] = right[j];
            } else {
                peak = std::max({peak, std::fabs(left[j]), std::fabs(right[j])});
            }
        }
    }
    // The opening is measured with the tail added, as it will be played: 0.5 plus a tail of 0.3
    // counts as 0.8.
    for (size_t i = 0; i < head.size(); ++i) peak = std::max(peak, std::fabs(head[i] + levels->wrapIn[i]));
    levels->gain = m->level / peak;
    return levels;
}

// The levels must not be null and must come from the same clip, since Render reads them unchecked.
// The cursor begins at a value no playable frame has, so the first Render runs the score.
MusicStream::MusicStream(const assets::ClipEntry& clip, std::shared_ptr<const TrackLevels> levels)
    : clip_(clip), levels_(std::move(levels)), frames_(static_cast<size_t>(clip.length * kSampleRate)), left_(kBlock), right_(kBlock) {}

// Defined here because Voice is incomplete in the header, and destroying the vector of voices
// needs the full type.
MusicStream::~MusicStream() = default;

void MusicStream::Restart(size_t from) {
    const MusicScore* m = FindMusicScore(clip_.name);
    // Voices cannot run backwards, so a jump in either direction starts from fresh ones.
    voices_ = m ? ScoreVoices(*m, clip_) : std::vector<Voice>{};
    done_.assign(voices_.size(), 0);
    // Notes already over are skipped; a note sounding at `from` is run up to it.
    for (size_t k = 0; k < voices_.size(); ++k) {
        Voice& v = voices_[k];
        if (v.first >= from) continue;
        const size_t skip = std::min(v.count, from - v.first);
        // The samples are thrown away; the calls bring oscillators, filters and noise to the state
        // they would have had.
        if (skip < v.count)
            for (size_t i = 0; i < skip; ++i) v.sample(static_cast<double>(i) / kSampleRate);
        done_[k] = skip;
    }
    cursor_ = from;
}

void MusicStream::Render(size_t from, int16_t* out, size_t count) {
    // Clipped at the end of the track. From there on nothing is written and `out` is left as it
    // was.
    count = from < frames_ ? std::min(count, frames_ - from) : 0;
    if (count == 0) return;
    if (from != cursor_) Restart(from);
    const TrackLevels& lv = *levels_;
    const size_t wrap = lv.wrapIn.size() / 2;
    while (count > 0) {
        const size_t n = std::min(kBlock, count);
        std::fill_n(left_.begin(), n, 0.0f);
        std::fill_n(right_.begin(), n, 0.0f);
        SumVoices(voices_, done_, cursor_, n, left_.data(), right_.data());
        for (size_t j = 0; j < n; ++j) {
            const size_t frame = cursor_ + j;
            float l = left_[j], r = right_[j];
            // The tail is added on the first pass as well as on repeats, to match the whole
            // rendering and the measured peak.
            if (frame < wrap) {
                l += lv.wrapIn[2 * frame];
                r += lv.wrapIn[2 * frame + 1];
            }
            float g = lv.gain;
            // Falls in a straight line from 1 at the first faded frame to 1 / fadeFrames at the
            // last, so it stops just short of zero.
            if (lv.fadeFrames > 0 && frame >= frames_ - lv.fadeFrames)
                g *= static_cast<float>(frames_ - frame) / static_cast<float>(lv.fadeFrames);
            out[2 * j] = ToSample(l, g);
            out[2 * j + 1] = ToSample(r, g);
        }
        out += 2 * n;
        cursor_ += n;
        count -= n;
    }
}

}  // namespace engine::sdl::synth

/*
 * Looks a clip up by name, among the effects first and then the music scores, and turns it into
 * 16-bit stereo. An effect builds its own samples, while a score is played into a buffer that is
 * then levelled and faded. RenderAll shares this work between threads that draw clips from one
 * counter.
 */
#include "platform/sdl/synth/synth.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/sdl/synth/recipes.h"

namespace engine::sdl::synth {
namespace {

const Recipe* FindEffect(const std::string& name) {
    for (const Recipe& r : EffectRecipes())
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

const MusicScore* FindMusicScore(const std::string& name) {
    for (const MusicScore& m : MusicScores())
        if (name == m.name) return &m;
    return nullptr;
}

bool HasRecipe(const std::string& clipName) { return FindEffect(clipName) != nullptr || FindMusicScore(clipName) != nullptr; }

Pcm Render(const assets::ClipEntry& clip) {
    const size_t frames = static_cast<size_t>(clip.length * kSampleRate);
    // Stays empty when no recipe matches, so the resize below fills it with zeros.
    Pcm pcm;
    if (const Recipe* r = FindEffect(clip.name)) {
        pcm = r->render(clip);
    } else if (const MusicScore* m = FindMusicScore(clip.name)) {
        Buffer out(clip.length, m->loops);
        m->score(out, clip);
        pcm = out.ToPcm(m->level, m->fadeSeconds);
    }
    // The clip is exactly as long as the catalogue says, whatever the recipe made.
    pcm.samples.resize(frames * 2, 0);
    return pcm;
}

std::vector<Pcm> RenderAll(const std::vector<assets::ClipEntry>& clips, unsigned threads) {
    std::vector<Pcm> out(clips.size());
    // Longest first, so one long track does not finish last on its own.
    std::vector<size_t> order(clips.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return clips[a].length > clips[b].length; });
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread, so no two write the same element, and
        // `out` is not resized meanwhile.
        for (size_t k = next++; k < order.size(); k = next++) out[order[k]] = Render(clips[order[k]]);
    };
    std::vector<std::thread> pool;
    // The calling thread works too: asking for 4 starts 3 more, and 0 still leaves one.
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(clips.size())));
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

}  // namespace engine::sdl::synth

// The sound bank of the browser build: the clips are rendered by the synthesiser in a Web Worker
// (synth.js), in the desktop's order, one request each; each answer is copied in between frames.
// Until a clip has come back it is not ready, as on the desktop: an effect is skipped and music
// plays silence at the right position.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl/clip_bank.h"

namespace engine::sdl {
namespace {

constexpr const char* kWorkerScript = "synth.js";
worker_handle g_worker = 0;

int MusicPriority(const std::string& name) {
    const char* order[] = {"TitleBgm", "MainBgm", "LastStageBgm_1", "LastStageBgm_2"};
    for (int i = 0; i < 4; ++i)
        if (name == order[i]) return i;
    return 4;
}

// The browser's worker renders each track whole: it plays from those samples.
class HeldTrack : public MusicSource {
public:
    explicit HeldTrack(const synth::Pcm& pcm) : pcm_(pcm) {}
    size_t frames() const override { return pcm_.frames(); }
    void Render(size_t from, int16_t* out, size_t count) override {
        if (from >= pcm_.frames()) return;
        count = std::min(count, pcm_.frames() - from);
        std::memcpy(out, pcm_.samples.data() + 2 * from, count * 2 * sizeof(int16_t));
    }

private:
    const synth::Pcm& pcm_;
};

}  // namespace

ClipBank::~ClipBank() {
    stop_ = true;
    if (g_worker) emscripten_destroy_worker(g_worker);  // answers still on their way are dropped
    g_worker = 0;
}

void ClipBank::Start(unsigned /*threads: the worker is one of its own*/) {
    if (!slots_.empty()) return;
    for (const auto& c : assets::AudioCatalogue()) {
        auto slot = std::make_unique<Slot>();
        slot->clip = c;
        slots_.push_back(std::move(slot));
    }
    std::stable_sort(slots_.begin(), slots_.end(), [](const auto& a, const auto& b) {
        if (a->clip.music != b->clip.music) return !a->clip.music;
        return MusicPriority(a->clip.name) < MusicPriority(b->clip.name);
    });
    g_worker = emscripten_create_worker(kWorkerScript);
    if (!g_worker) {
        LogError("the sound worker did not start: the game plays without sound");
        return;
    }
    const auto& catalogue = assets::AudioCatalogue();
    for (auto& slot : slots_) {
        const auto at = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& c) { return c.name == slot->clip.name; });
        int index = static_cast<int>(at - catalogue.begin());
        // The answer arrives on the main thread between frames.
        em_worker_callback_func done = [](char* data, int size, void* arg) {
            auto* s = static_cast<Slot*>(arg);
            s->pcm.samples.resize(static_cast<size_t>(std::max(size, 0)) / sizeof(int16_t));
            if (size > 0) std::memcpy(s->pcm.samples.data(), data, s->pcm.samples.size() * sizeof(int16_t));
            s->ready.store(true, std::memory_order_release);
        };
        emscripten_call_worker(g_worker, "bolubo_synth_render", reinterpret_cast<char*>(&index), sizeof index, done, slot.get());
    }
}

const synth::Pcm* ClipBank::Find(std::string_view name) const {
    for (const auto& s : slots_)
        if (s->clip.name == name) return s->ready.load(std::memory_order_acquire) ? &s->pcm : nullptr;
    return nullptr;
}

std::unique_ptr<MusicSource> ClipBank::OpenMusic(std::string_view name) const {
    for (const auto& s : slots_)
        if (s->clip.name == name && s->clip.music && s->ready.load(std::memory_order_acquire)) return std::make_unique<HeldTrack>(s->pcm);
    return nullptr;
}

}  // namespace engine::sdl

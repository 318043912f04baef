// The sound bank of the browser build: the synthesiser in a Web Worker (synth.js) renders the
// effects and measures the music tracks, in the desktop's order, one request each; each answer is
// taken in between frames. Until a clip has come back it is not ready, as on the desktop: an
// effect is skipped and music plays silence at the right position.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl/clip_bank.h"
#include "platform/web/synth_message.h"

namespace engine::sdl {
namespace {

constexpr const char* kWorkerScript = "synth.js";
worker_handle g_worker = 0;
bool g_running = false;  // handles count from 0

int MusicPriority(const std::string& name) {
    const char* order[] = {"TitleBgm", "MainBgm", "LastStageBgm_1", "LastStageBgm_2"};
    for (int i = 0; i < 4; ++i)
        if (name == order[i]) return i;
    return 4;
}

// A track synthesised from its score as the mixer pulls it, a few thousand frames at a time, on
// the page's thread between frames.
class StreamedTrack : public MusicSource {
public:
    StreamedTrack(const assets::ClipEntry& clip, std::shared_ptr<const synth::TrackLevels> levels) : stream_(clip, std::move(levels)) {}
    size_t frames() const override { return stream_.frames(); }
    void Render(size_t from, int16_t* out, size_t count) override { stream_.Render(from, out, count); }

private:
    synth::MusicStream stream_;
};

}  // namespace

ClipBank::~ClipBank() {
    stop_ = true;
    if (g_running) emscripten_destroy_worker(g_worker);  // answers still on their way are dropped
    g_running = false;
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
    g_running = true;
    const auto& catalogue = assets::AudioCatalogue();
    for (auto& slot : slots_) {
        const auto at = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& c) { return c.name == slot->clip.name; });
        int index = static_cast<int>(at - catalogue.begin());
        // The answer arrives on the main thread between frames.
        em_worker_callback_func done = [](char* data, int size, void* arg) {
            auto* s = static_cast<Slot*>(arg);
            const size_t bytes = static_cast<size_t>(std::max(size, 0));
            if (s->clip.music) {
                auto levels = web::UnpackLevels(data, bytes);
                // Without a measure the track stays silent; its answer is in all the same.
                if (levels) s->levels = std::make_shared<const synth::TrackLevels>(std::move(*levels));
                else LogWarning("the sound worker sent no measure of " + s->clip.name);
            } else {
                s->pcm.samples.resize(bytes / sizeof(int16_t));
                if (bytes) std::memcpy(s->pcm.samples.data(), data, s->pcm.samples.size() * sizeof(int16_t));
            }
            s->ready.store(true, std::memory_order_release);
        };
        emscripten_call_worker(g_worker, "bolubo_synth_render", reinterpret_cast<char*>(&index), sizeof index, done, slot.get());
    }
}

const ClipBank::Slot* ClipBank::SlotOf(std::string_view name) const {
    for (const auto& s : slots_)
        if (s->clip.name == name) return s->ready.load(std::memory_order_acquire) ? s.get() : nullptr;
    return nullptr;
}

const synth::Pcm* ClipBank::Find(std::string_view name) const {
    const Slot* s = SlotOf(name);
    return s && !s->clip.music ? &s->pcm : nullptr;
}

std::unique_ptr<MusicSource> ClipBank::OpenMusic(std::string_view name) const {
    const Slot* s = SlotOf(name);
    if (!s || !s->clip.music || !s->levels) return nullptr;
    return std::make_unique<StreamedTrack>(s->clip, s->levels);
}

}  // namespace engine::sdl

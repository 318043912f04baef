/*
 * Renders the catalogue's effects and measures its music on worker threads, then hands the results
 * out by name. Start fills and sorts the slot list before the first worker exists, and the list
 * keeps its shape from then on, so workers can claim slots through a shared counter without a
 * lock. A slot's result may be read only once its ready flag has been seen set, which SlotOf
 * checks for both lookups.
 */
#include "platform/sdl/clip_bank.h"

#include <algorithm>

#include "platform/sdl/background_thread.h"

namespace engine::sdl {
namespace {

// The title music plays first, the round's music next, the last stage's much later.
int MusicPriority(const std::string& name) {
    const char* order[] = {"TitleBgm", "MainBgm", "LastStageBgm_1", "LastStageBgm_2"};
    for (int i = 0; i < 4; ++i)
        if (name == order[i]) return i;
    return 4;
}

// A track synthesised from its score as it plays.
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
    // Workers look at the flag between clips only, so the joins wait for whatever clip each worker
    // has already begun.
    stop_ = true;
    for (auto& t : workers_) t.join();
}

void ClipBank::Start(unsigned threads) {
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
    for (unsigned i = 0; i < std::max(1u, threads); ++i) workers_.emplace_back([this] { Work(); });
}

void ClipBank::Work() {
    YieldToTheGame();
    // The atomic increment hands each index to a single worker; an index past the end is what
    // finishes a worker.
    for (size_t i = next_++; i < slots_.size() && !stop_; i = next_++) {
        Slot& s = *slots_[i];
        if (s.clip.music) s.levels = synth::MeasureTrack(s.clip);
        else s.pcm = synth::Render(s.clip);
        // The release store publishes the result written just above; it pairs with the acquire
        // loads in SlotOf and allReady.
        s.ready.store(true, std::memory_order_release);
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

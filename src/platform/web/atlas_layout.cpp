/*
 * Assigns sprites to positions on atlas pages and parses the text index that records such
 * positions. LoadRank turns a sprite name into a rank, PackAtlas fills pages in rank order and
 * writes each place into its item, and ParseAtlasIndex yields the entries that the texture store
 * looks up under names from AtlasNameIn. No state is kept between calls.
 */
#include "platform/web/atlas_layout.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "platform/assets/art_names.h"

namespace engine::web {
namespace {

// What the splash, the data check and the title show.
constexpr const char* kFirstScreens[] = {art::kSplashLogo, art::kBackdrop[0], art::kTitleLogo, art::kButton,
                                         art::kButtonSecondary, art::kBannerAd};

}  // namespace

std::span<const char* const> FirstScreenSprites() { return kFirstScreens; }

std::string AtlasNameIn(const std::string& spriteName, Language language) {
    return language == Language::Japanese ? spriteName : spriteName + "@" + LanguageCode(language);
}

std::string AtlasPageName(int page) { return "atlas-" + std::to_string(page) + ".png"; }

// Gives 0 or 1 by exact name; kLetteredRank does not come from here, so a caller has to assign it.
int LoadRank(const std::string& spriteName) {
    const auto* it = std::find_if(std::begin(kFirstScreens), std::end(kFirstScreens),
                                  [&](const char* n) { return spriteName == n; });
    return it == std::end(kFirstScreens) ? 1 : 0;
}

int PackAtlas(std::vector<AtlasItem>& items, const std::vector<int>& rank) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not items, so items[i] keeps matching rank[i]; rank needs an entry for every
    // item. Taller first means a shelf's first item sets its height.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rank[a] != rank[b]) return rank[a] < rank[b];
        return items[a].height > items[b].height;
    });
    int page = -1, x = 0, y = 0, shelf = 0, lastRank = -1;
    auto newPage = [&] {
        ++page;
        x = y = shelf = 0;
    };
    for (size_t i : order) {
        AtlasItem& it = items[i];
        // Each rank starts on a page of its own, so that the first screens wait for one file.
        if (page < 0 || rank[i] != lastRank) newPage();
        lastRank = rank[i];
        if (it.width > kAtlasPageSize || it.height > kAtlasPageSize) {
            if (x > 0 || y > 0) newPage();
            it.page = page;
            it.x = it.y = 0;
            newPage();
            lastRank = -1;
            continue;
        }
        // With 1200 x 600 placed at (0, 0), a 1000 x 500 item would reach 2200, past 2048, so it
        // starts a shelf at (0, 600).
        if (x + it.width > kAtlasPageSize) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + it.height > kAtlasPageSize) newPage();
        it.page = page;
        it.x = x;
        it.y = y;
        x += it.width;
        shelf = std::max(shelf, it.height);
    }
    return page + 1;
}

std::string ParseAtlasIndex(const std::string& text, AtlasIndex& out) {
    std::istringstream in(text);
    std::string header;
    if (!std::getline(in, header) || header.rfind(kAtlasIndexHeader, 0) != 0) return "the atlas index has no header";
    std::istringstream h(header.substr(std::string(kAtlasIndexHeader).size()));
    if (!(h >> out.density) || out.density <= 0) return "the atlas index names no density";
    std::string line;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream l(line);
        AtlasEntry e;
        if (!(l >> e.page >> e.x >> e.y >> e.width >> e.height) || e.page < 0 || e.x < 0 || e.y < 0 || e.width <= 0 ||
            e.height <= 0)
            return "atlas index line " + std::to_string(number) + " is not PAGE X Y W H NAME";
        // The name is the rest of the line, so it may contain spaces.
        l >> std::ws;
        std::getline(l, e.name);
        if (e.name.empty()) return "atlas index line " + std::to_string(number) + " has no name";
        // Entries are appended, and those read before a bad line stay in `out`.
        out.entries.push_back(std::move(e));
    }
    return {};
}

}  // namespace engine::web

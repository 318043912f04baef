#pragma once
// The browser build's art: every sprite painted ahead of time onto PNG pages, with an index of
// where each sprite name sits. Shared by the tool that makes the pages and the browser's store.
#include <span>
#include <string>
#include <vector>

#include "platform/text.h"

namespace engine::web {

// Texture pixels per nominal pixel of the art. A phone held upright is about 1080 pixels wide:
// the reference canvas at 1, which the window backend would choose for it too.
inline constexpr double kAtlasDensity = 1.0;
inline constexpr int kAtlasPageSize = 2048;
inline constexpr const char* kAtlasIndexName = "atlas.txt";
inline constexpr const char* kAtlasIndexHeader = "bolubo-atlas 1";
inline constexpr const char* kShareBackdropName = "share.png";
inline constexpr const char* kShareResource = "UI/Share/ShareImg";
std::string AtlasPageName(int page);  // "atlas-0.png", ...

struct AtlasItem {
    int width = 0, height = 0;
    int page = 0, x = 0, y = 0;  // set by PackAtlas
};

// The index's name of a sprite's picture lettered in `language`: the sprite's own name in
// Japanese, with "@" and the language's code after it in another language. Only pictures whose
// lettering differs between languages have more than one.
std::string AtlasNameIn(const std::string& spriteName, Language language);
// The rank of the pictures that differ between languages: after everything else, so that the few
// pages that hold them (and are kept for a switch of language) are small.
inline constexpr int kLetteredRank = 2;

// What the splash, the data check and the title show: the first pages hold them alone.
std::span<const char* const> FirstScreenSprites();
// Where a sprite goes: lower ranks on earlier pages, so the first screens load one page.
int LoadRank(const std::string& spriteName);

// Places the items on pages of kAtlasPageSize, lowest rank first, in shelves of similar height.
// Returns the number of pages. An item larger than a page gets a page of its own size.
int PackAtlas(std::vector<AtlasItem>& items, const std::vector<int>& rank);

struct AtlasEntry {
    int page = 0, x = 0, y = 0, width = 0, height = 0;
    std::string name;
};
struct AtlasIndex {
    double density = 0;
    std::vector<AtlasEntry> entries;
};
// Reads atlas.txt; an empty error means success.
std::string ParseAtlasIndex(const std::string& text, AtlasIndex& out);

}  // namespace engine::web

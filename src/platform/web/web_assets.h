#pragma once
// Where the browser build finds the files shipped beside it (the page preloads them).
namespace engine::web {

inline constexpr const char* kAssetFolder = "/assets";
inline constexpr const char* kFontFile = "/assets/font.ttf";  // the Japanese face, cut to the game's texts
inline constexpr const char* kFilesFolder = "/bolubo";        // the game's private files, kept in IndexedDB

}  // namespace engine::web

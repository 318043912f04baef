#pragma once
// "08_SceneList": a button for every scene a player can be shown, for the developer tools.
namespace bolubo {

inline constexpr const char* SCENE_LIST = "08_SceneList";

void RegisterSceneList();

}  // namespace bolubo

#pragma once
// The page's state as JSON (frame, scene, texts on screen, pressable buttons in page pixels).
#include <SDL.h>

#include <string>

namespace engine::web {

// The canvas in page pixels (points) and in drawing pixels, to turn screen pixels into page ones.
void SetProbeScale(SDL_Point points, SDL_Point pixels);
std::string ProbeJson();

}  // namespace engine::web

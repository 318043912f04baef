#pragma once
// Sprites and their draw order. Art is generated at start-up and registered by name; the
// headless backend registers the same names and sizes without pixels.
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace engine {

struct SpriteInfo {
    std::string name;
    int width = 0, height = 0;     // pixels
    float pixelsPerUnit = 100.0f;  // so the world size is width / pixelsPerUnit
};

class Sprites {
public:
    static void Register(SpriteInfo info);
    static const SpriteInfo* Find(std::string_view name);
    static void Clear();
};

class SpriteRenderer : public Component {
public:
    explicit SpriteRenderer(std::string sprite = {}, int order = 0) : sprite(std::move(sprite)), sortingOrder(order) {}
    std::string sprite;
    Color color{};
    int sortingOrder = 0;  // higher draws on top
    bool flipX = false;
    bool visible = true;   // shown or hidden without deactivating the object
};

// A text drawn in the world (world units), for read-outs that follow the field.
class WorldText : public Component {
public:
    std::string text;
    float height = 0.5f;   // world units of a line
    Color color{};
    int sortingOrder = 0;
};

}  // namespace engine

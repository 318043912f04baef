#pragma once
// Small builders for the shell's screens: a canvas, panels, texts and buttons placed in canvas
// units (1080 x 1920 reference) around a point of their parent.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo::shell_ui {

struct Place {
    engine::Vec2 position{};            // canvas units from the anchor
    engine::Vec2 size{100, 100};        // canvas units
    engine::Vec2 anchor{0.5f, 0.5f};    // fraction of the parent
};

// A root object with a canvas in the given scene.
engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
// An element under parent; with a sprite name (or empty: a plain rectangle in colour).
engine::GameObject* MakeImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                              const Place& place, engine::Color color = {});
// An element stretched over its parent, catching the pointer (a modal shade).
engine::GameObject* MakeShade(engine::GameObject& parent, const std::string& name, engine::Color color);
engine::GameObject* MakeText(engine::GameObject& parent, const std::string& name, const std::string& text,
                             const Place& place, float fontSize = 48, engine::Color color = {0.15f, 0.12f, 0.2f, 1});
// A button with a child "Text" for its label (left out when label is empty).
engine::GameObject* MakeButton(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                               const std::string& label, const Place& place, std::function<void()> onClick,
                               float fontSize = 52);
// An icon drawn over a button, not catching the pointer.
engine::GameObject* AddIcon(engine::GameObject& button, const std::string& sprite, engine::Vec2 size);

// The label child of a button, or null.
engine::Text* LabelOf(engine::GameObject* button);
void SetImageSprite(engine::GameObject* object, const std::string& sprite);

}  // namespace bolubo::shell_ui

#pragma once
// The screen-space canvas: reference size 1080 x 1920, scaled to fit the screen. Interface
// elements are game objects under a Canvas with a RectTransform; positions are canvas units.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine {

class Canvas : public Component {
public:
    Canvas() : Component(EngineKind::Canvas) {}
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
    int sortingOrder = 0;  // canvases with a higher order draw (and catch the pointer) on top
    // Screen pixels per canvas unit.
    static float ScaleFactor();
    // The canvas's own rectangle in screen pixels.
    static Rect ScreenRect();
};

class RectTransform : public Component {
public:
    RectTransform() : Component(EngineKind::RectTransform) {}
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // canvas units from the anchor to the pivot
    Vec2 sizeDelta{100, 100}; // canvas units added to the anchor rectangle

    // Places the element at a point of its parent with a fixed size.
    void Set(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f});
    // Stretches the element over its parent with a margin (canvas units).
    void Stretch(float margin = 0);

    Rect rect() const;        // local rectangle around the pivot, canvas units
    Rect ScreenRect() const;  // screen pixels, lower left origin, including the object's scale
    Vec2 ScreenCenter() const;
    // The element's pivot in screen pixels.
    Vec2 ScreenPivot() const;
    // A screen point in the element's local coordinates (canvas units from its pivot).
    Vec2 ScreenToLocal(Vec2 screen) const;

private:
    Vec2 ScreenPivotIn(const Rect& parent) const;
};

class Graphic : public Component {
public:
    Graphic() : Component(EngineKind::Graphic) {}
    Color color{};
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    explicit Image(std::string sprite = {}) : sprite(std::move(sprite)) {}
    std::string sprite;  // empty: a plain rectangle in `color`
    float fillAmount = 1;  // 0..1, horizontal fill
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// A text field the player types into (name entry). The window backend feeds it keys.
class InputField : public Graphic {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    bool focused = false;
    std::function<void(const std::string&)> onEndEdit;
};

class Button : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> action) { listeners_.push_back(std::move(action)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs every listener in order (what a click does).
    void Invoke();

private:
    std::vector<std::function<void()>> listeners_;
};

class UI {
public:
    // Every interface element under the screen point, topmost first.
    static std::vector<GameObject*> RaycastAll(Vec2 screen);
    // Objects to draw, in order (back to front), with their canvas.
    static std::vector<GameObject*> DrawList();
};

}  // namespace engine

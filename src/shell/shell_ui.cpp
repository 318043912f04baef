/*
 * Assembles the shell's interface objects from engine components. MakeImage() and MakeText() let
 * MakeChild() create and place the object under its parent, then add what is to be seen;
 * MakeButton() and AddIcon() build on MakeImage(). The builders return the new object, so a caller
 * can still adjust it.
 */
#include "shell/shell_ui.h"

namespace bolubo::shell_ui {
namespace {

engine::GameObject* MakeChild(engine::GameObject& parent, const std::string& name, const Place& place) {
    engine::GameObject* g = engine::GameObject::Create(name, parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Set(place.anchor, place.position, place.size);
    return g;
}

}  // namespace

engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
    engine::GameObject* g = engine::GameObject::Create(name, &scene);
    g->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return g;
}

engine::GameObject* MakeImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                              const Place& place, engine::Color color) {
    engine::GameObject* g = MakeChild(parent, name, place);
    g->AddComponent<engine::Image>(sprite)->color = color;
    return g;
}

// Takes no Place, because Stretch() makes it cover whatever its parent covers. It catches the
// pointer unless the caller clears raycastTarget, as the splash background does.
engine::GameObject* MakeShade(engine::GameObject& parent, const std::string& name, engine::Color color) {
    engine::GameObject* g = engine::GameObject::Create(name, parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Stretch();
    g->AddComponent<engine::Image>()->color = color;
    return g;
}

engine::GameObject* MakeText(engine::GameObject& parent, const std::string& name, const std::string& text,
                             const Place& place, float fontSize, engine::Color color) {
    engine::GameObject* g = MakeChild(parent, name, place);
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return g;
}

engine::GameObject* MakeButton(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                               const std::string& label, const Place& place, std::function<void()> onClick,
                               float fontSize) {
    engine::GameObject* g = MakeImage(parent, name, sprite, place);
    auto* button = g->AddComponent<engine::Button>();
    // An empty function is not registered, so a button can be made without an action.
    if (onClick) button->AddListener(std::move(onClick));
    if (!label.empty()) {
        engine::GameObject* text = MakeText(*g, "Text", label, {{0, 0}, place.size}, fontSize, {1, 1, 1, 1});
        // From here the label follows the button's own area instead of the place it was created
        // with.
        text->GetComponent<engine::RectTransform>()->Stretch(8);
        text->GetComponent<engine::Text>()->bold = true;
    }
    return g;
}

engine::GameObject* AddIcon(engine::GameObject& button, const std::string& sprite, engine::Vec2 size) {
    engine::GameObject* icon = MakeImage(button, "Icon", sprite, {{0, 0}, size});
    icon->GetComponent<engine::Image>()->raycastTarget = false;
    return icon;
}

// The result is null for a null button, for one made with an empty label, since MakeButton() then
// adds no "Text" child, and for a "Text" child that has no Text component. Callers must test it.
engine::Text* LabelOf(engine::GameObject* button) {
    if (!button) return nullptr;
    engine::Transform* text = button->transform().Find("Text");
    return text ? text->gameObject().GetComponent<engine::Text>() : nullptr;
}

// Changes the sprite alone; colour, size and listeners stay. A null object or one without an Image
// is passed over.
void SetImageSprite(engine::GameObject* object, const std::string& sprite) {
    if (!object) return;
    if (auto* image = object->GetComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace bolubo::shell_ui

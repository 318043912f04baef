// Object templates and text resources.
#include "platform/internal/engine_state.h"

#include <stdexcept>

#include "platform/log.h"

namespace engine {

// Registering a name again replaces its earlier factory.
void Templates::Register(std::string name, Factory factory) { Scenes().templates[std::move(name)] = std::move(factory); }

bool Templates::Exists(std::string_view name) { return Scenes().templates.count(name) > 0; }

GameObject* Templates::Instantiate(std::string_view name, Vec3 position, Transform* parent) {
    auto& t = Scenes().templates;
    auto it = t.find(name);
    if (it == t.end()) {
        LogError("template '" + std::string(name) + "' is not registered");
        return nullptr;
    }
    GameObject* g = GameObject::Create(std::string(name) + "(Clone)", parent ? parent->gameObject().scene() : nullptr);
    // With false the local values stay as they are. The world position is set afterwards because
    // its conversion needs the parent: under an unrotated, unscaled parent at x 10, a position of
    // x 12 is stored as local 2.
    if (parent) g->transform().SetParent(parent, false);
    g->transform().SetPosition(position);
    // The factory runs last, so it sees the object already parented and placed.
    it->second(*g);
    return g;
}

void Templates::Clear() { Scenes().templates.clear(); }

void Resources::RegisterText(std::string path, std::string text) { Scenes().texts[std::move(path)] = std::move(text); }

// Throws on an unknown path, so callers unsure of it ask HasText first. The reference points into
// the map: registering the path again changes the text behind it.
const std::string& Resources::LoadText(std::string_view path) {
    auto& t = Scenes().texts;
    auto it = t.find(path);
    if (it == t.end()) throw std::runtime_error("resource '" + std::string(path) + "' not found");
    return it->second;
}

bool Resources::HasText(std::string_view path) { return Scenes().texts.count(path) > 0; }

}  // namespace engine

// What the page shows, for the browser tests and anyone debugging a phone: the frame, the scene,
// the texts and pictures drawn (a switch shows its state in its picture) and the buttons a
// player could press, with their centres in page pixels.
// The page's script reads it with Module.ccall("bolubo_page_probe", "string").
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/web/page_probe.h"

namespace engine::web {
namespace {

SDL_Point g_points{1, 1}, g_pixels{1, 1};

}  // namespace

void SetProbeScale(SDL_Point points, SDL_Point pixels) {
    g_points = points;
    g_pixels = pixels;
}

std::string ProbeJson() {
    const float sx = static_cast<float>(g_points.x) / static_cast<float>(g_pixels.x);
    const float sy = static_cast<float>(g_points.y) / static_cast<float>(g_pixels.y);
    nlohmann::ordered_json j;
    j["frame"] = Time::frameCount();
    Scene* scene = SceneManager::activeScene();
    j["scene"] = scene ? scene->name() : "";
    auto texts = nlohmann::ordered_json::array();
    auto images = nlohmann::ordered_json::array();
    auto buttons = nlohmann::ordered_json::object();
    for (GameObject* g : UI::DrawList()) {
        if (!g->activeInHierarchy()) continue;
        if (auto* t = g->GetComponent<Text>(); t && t->isActiveAndEnabled() && !t->text.empty()) texts.push_back(t->text);
        if (auto* i = g->GetComponent<Image>(); i && i->isActiveAndEnabled() && !i->sprite.empty()) images.push_back(i->sprite);
        auto* button = g->GetComponent<Button>();
        auto* rect = g->GetComponent<RectTransform>();
        if (!button || !rect || !button->interactable || !button->isActiveAndEnabled()) continue;
        const Vec2 c = rect->ScreenCenter();
        auto* image = g->GetComponent<Image>();
        buttons[g->name()] = {{"x", c.x * sx}, {"y", (static_cast<float>(Screen::height()) - c.y) * sy},
                              {"sprite", image ? image->sprite : ""}};
    }
    j["texts"] = texts;
    j["images"] = images;
    j["buttons"] = buttons;
    return j.dump();
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* bolubo_page_probe() {
    static std::string last;
    last = engine::web::ProbeJson();
    return last.c_str();
}

// The frames stepped so far, cheaply, for scripts that must act between two frames.
extern "C" EMSCRIPTEN_KEEPALIVE double bolubo_frame_count() { return static_cast<double>(engine::Time::frameCount()); }

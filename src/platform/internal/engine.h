#pragma once
// The engine's own side of engine.h, for the backends, the launcher, the engine's sources and
// the tests that drive frames: booting, stepping and shutting down the runtime. Game code never
// includes platform/internal/.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// The frame loop

struct InputFrame;

class Runtime {
public:
    // What the backend does at the render point of a frame.
    using RenderHook = std::function<void()>;
    static void SetRenderHook(RenderHook hook);
    // The hook set now (a backend's drawing), so that a tool can run its own around it.
    static const RenderHook& renderHook();
    // Loads the first scene (after the before-first-scene hook).
    static void Boot(std::string_view firstScene);
    // One fixed step: input, start hooks, updates, tasks, animation, physics, render,
    // deferred destroys, pending scene load.
    static void Step(const InputFrame& input, bool render);
    // Deletes everything: scenes, objects, registrations, time.
    static void Shutdown();

    // Plumbing shared by the engine's own modules.
    static void ForEachActiveComponent(const std::function<void(Component&)>& fn);
    // The same walk over the components of one engine kind only.
    static void ForEachActiveComponentOfKind(Component::EngineKind kind, const std::function<void(Component&)>& fn);
    // The components of one kind that walk would visit, as it would find them now, taken again
    // only when the structure changed. For a caller that changes nothing while it reads it; a
    // component marked destroyed in the middle of a clear-out is still listed (check it).
    static const std::vector<Component*>& ActiveComponentsOfKind(Component::EngineKind kind);
    // Moves on whenever objects, components, their activity, parents or scenes change.
    static uint64_t StructureVersion();
    static std::vector<GameObject*> AllObjects();
    static std::vector<Scene*> Scenes();
};

// Objects, components, activity, parents or scenes changed, so the engine's per-frame component
// lists must be taken again.
void NoteStructureChange();

}  // namespace engine

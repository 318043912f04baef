#pragma once
// The builders of the shell's scenes, one per screen.
#include <functional>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace bolubo::shell_scenes {

void BuildManagerScene(engine::Scene& scene);
void BuildSplashScene(engine::Scene& scene);
void BuildDataCheckScene(engine::Scene& scene);
void BuildTitleScene(engine::Scene& scene);
void BuildSelectModeScene(engine::Scene& scene);
void BuildOptionScene(engine::Scene& scene);

// Shared pieces of the menu screens.
engine::GameObject* MakeMenuCanvas(engine::Scene& scene, int backdrop);
void AddCameraFit(engine::Scene& scene);
engine::GameObject* MakeHeader(engine::GameObject& canvas, const std::string& text);
// The round back button in the upper left corner.
engine::GameObject* MakeReturnButton(engine::GameObject& canvas, std::function<void()> onReturn);
// A full-screen shade that holds a pop-up panel; built hidden.
engine::GameObject* MakePopUp(engine::GameObject& canvas, const char* name, float width, float height,
                              engine::GameObject** panel);

}  // namespace bolubo::shell_scenes

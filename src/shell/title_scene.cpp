// "03_Title": the logo and three buttons.
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "shell/extra_scenes.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"
#include "shell/title_manager.h"

namespace bolubo::shell_scenes {

// The manager is created before the buttons because their handlers capture its pointer. The
// handlers hold no logic of their own; TitleManager decides whether a press still counts.
void BuildTitleScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("TitleManager", &scene)->AddComponent<TitleManager>();
    engine::GameObject* canvas = MakeMenuCanvas(scene, 0);
    shell_ui::MakeImage(*canvas, "TitleLogo", engine::art::kTitleLogo, {{0, 430}, {960, 480}})
        ->GetComponent<engine::Image>()->raycastTarget = false;
    // Places are button centres: this one spans -255 to -65 in height, the score button -485 to
    // -315 and the option button -695 to -525, leaving gaps of 60 and 40 units.
    shell_ui::MakeButton(*canvas, "StartButton", engine::art::kButton, engine::Tr(engine::TextId::TitleStart), {{0, -160}, {680, 190}},
                         [manager] { manager->OnStartButton(); }, 64);
    shell_ui::MakeButton(*canvas, "ScoreButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::TitleScore), {{0, -400}, {680, 170}},
                         [manager] { manager->OnScoreButton(); });
    shell_ui::MakeButton(*canvas, "OptionButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::TitleOption), {{0, -610}, {680, 170}},
                         [manager] { manager->OnOptionButton(); });
    // Called last, so whatever it adds to the canvas is drawn after the title's own elements.
    AddExtraScreenButtons(*canvas);
}

}  // namespace bolubo::shell_scenes

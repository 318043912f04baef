/*
 * Shows the stored high score and leads back to the title. The builder makes the component first,
 * then the return button and the texts, and hands it the score text; Start fills that text from
 * the save data.
 */
#include "shell/my_score_placeholder.h"

#include <string>

#include "platform/assets/art_names.h"
#include "platform/ui.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo {

void MyScorePlaceholder::Start() {
    if (CameraController* camera = CameraController::Instance()) camera->Begin();
    if (engine::Text* text = m_highScoreText.get())
        text->text = "ハイスコア\n" + std::to_string(SaveData::GetInt(SaveKey::HighScore, 0));
}

void MyScorePlaceholder::OnReturnTitleButton() {
    // Nothing here resets the flag, so one instance starts at most one load of the title however
    // often the button is pressed.
    if (m_doOnceFlg) return;
    SceneFadeManager::Load(GameData::Scene_Title, 1.0f, false, true);
    m_doOnceFlg = true;
}

namespace shell_scenes {

void BuildMyScorePlaceholderScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* screen = engine::GameObject::Create("MyScore", &scene)->AddComponent<MyScorePlaceholder>();
    engine::GameObject* canvas = MakeMenuCanvas(scene, 3);
    MakeHeader(*canvas, "スコア");
    MakeReturnButton(*canvas, [screen] { screen->OnReturnTitleButton(); });
    engine::GameObject* panel = shell_ui::MakeImage(*canvas, "Panel", engine::art::kPanel, {{0, 100}, {860, 520}});
    // Created empty: Start writes the score, or 0 when none is stored yet.
    engine::GameObject* text = shell_ui::MakeText(*panel, "HighScoreText", "", {{0, 0}, {800, 400}}, 72);
    screen->m_highScoreText = text->GetComponent<engine::Text>();
}

}  // namespace shell_scenes
}  // namespace bolubo

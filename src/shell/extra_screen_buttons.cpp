/*
 * Puts a round picture-book button on the given canvas and, under two conditions, a shop button
 * mirrored on the other side (x -440 and 440). Pressing either one fades to its scene.
 */
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "rules/game_data.h"
#include "shell/extra_scenes.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_ui.h"

namespace bolubo {

void AddExtraScreenButtons(engine::GameObject& canvas) {
    auto open = [](const char* scene) {
        // The button keeps only the pointer to the scene name, so the name must outlive it; the
        // string literals passed here do.
        return [scene] { SceneFadeManager::Load(scene, GameData::FadeSpeed, false, true); };
    };
    engine::GameObject* book = shell_ui::MakeButton(canvas, "PictureBookButton", engine::art::kButtonRound, "",
                                                    {{-440, -610}, {150, 150}}, open(SCENE_PICTURE_BOOK));
    shell_ui::AddIcon(*book, engine::art::kIconInfo, {100, 100});
    // The book button is already placed by now, so returning early leaves out only the shop.
    if (!GameData::Settings().purchasesEnabled || !engine::SceneManager::IsRegistered(SCENE_PURCHASE)) return;
    engine::GameObject* shop = shell_ui::MakeButton(canvas, "PurchaseButton", engine::art::kButtonRound, "",
                                                    {{440, -610}, {150, 150}}, open(SCENE_PURCHASE));
    shell_ui::AddIcon(*shop, engine::art::kIconStar, {100, 100});
}

}  // namespace bolubo

/*
 * Builds the manager, splash and data check scenes, makes the pieces that the menu screens share,
 * and ties the scene names to their builders. RegisterShellScenes() also sets the hook that the
 * engine runs before the first scene; it prepares the save data and loads the manager scene. The
 * audio and online parts join the manager scene only if their headers are found at compile time.
 */
#include "shell/shell_scenes.h"

#include "online/my_score_scene.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/credits_list.h"
#include "shell/developer_switches.h"
#include "shell/developer_tools.h"
#include "shell/escape_key.h"
#include "shell/initialize_02_data_check.h"
#include "shell/message_box_manager.h"
#include "shell/picture_book.h"
#include "shell/purchase_screen.h"
#include "shell/save_data.h"
#include "shell/scene_fade_manager.h"
#include "shell/scene_list.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"
#include "shell/start_up.h"

#if __has_include("presentation/manager_scene_parts.h")
#include "presentation/manager_scene_parts.h"
// Set only when the header was found, so a build without the audio part also leaves out the call
// in BuildManagerScene().
#define BOLUBO_SHELL_HAS_AUDIO_PART 1
#endif
#if __has_include("online/manager_scene_parts.h")
#include "online/manager_scene_parts.h"
#define BOLUBO_SHELL_HAS_ONLINE_PART 1
#endif

namespace bolubo {
namespace shell_scenes {

using shell_ui::Place;

void BuildManagerScene(engine::Scene& scene) {
    // Booted straight into the manager scene, the hook asks for it once more: its managers
    // already stand, so the second copy stays empty.
    if (SceneFadeManager::TryInstance()) return;
    engine::GameObject* managers = engine::GameObject::Create("SceneFadeManager", &scene);
    // This component is also the sign, for the guard above and for ManagerSceneAutoLoader, that
    // the managers already exist.
    managers->AddComponent<SceneFadeManager>();
    managers->AddComponent<Initialize_00_Manager>();
    managers->AddComponent<EscapeKey>();
    AddDeveloperToolsToManagerScene(scene);
#ifdef BOLUBO_SHELL_HAS_AUDIO_PART
    AddAudioToManagerScene(scene);
#endif
#ifdef BOLUBO_SHELL_HAS_ONLINE_PART
    AddOnlineToManagerScene(scene);
#endif
    // Every manager of this scene outlives the scene changes; whole trees move, so this comes
    // after all parts have built their objects.
    for (engine::GameObject* root : scene.rootObjects())
        if (!root->GetComponent<PersistAcrossScenes>()) root->AddComponent<PersistAcrossScenes>();
}

// The white shade is only a background and lets the pointer through. Initialize_01_Splash asks for
// the data check scene in its Start(), so nothing here waits for a tap.
void BuildSplashScene(engine::Scene& scene) {
    engine::GameObject* canvas = shell_ui::MakeCanvas(scene, "Canvas");
    shell_ui::MakeShade(*canvas, "Background", {1, 1, 1, 1})->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeImage(*canvas, "SplashLogo", engine::art::kSplashLogo, {{0, 0}, {600, 600}});
    engine::GameObject::Create("Initialize_01_Splash", &scene)->AddComponent<Initialize_01_Splash>();
}

void BuildDataCheckScene(engine::Scene& scene) {
    engine::GameObject* canvas = MakeMenuCanvas(scene, 0);
    // On a dark plate, as the menus' headers: white words alone vanish against the clouds.
    engine::GameObject* plate = shell_ui::MakeImage(*canvas, "TextPlate", engine::art::kPanelDark, {{0, 0}, {860, 150}});
    plate->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeText(*plate, "Text", engine::Tr(engine::TextId::DataChecking), {{0, 0}, {820, 120}}, 52, {1, 1, 1, 1});
    engine::GameObject::Create("Initialize_02_DataCheck", &scene)->AddComponent<Initialize_02_DataCheck>();
}

// The picture needs no place of its own, because Stretch() fits it to the canvas. It is made
// first, so elements added later are drawn over it. The backdrop number indexes kBackdrop without
// a check, so callers must pass a valid one.
engine::GameObject* MakeMenuCanvas(engine::Scene& scene, int backdrop) {
    engine::GameObject* canvas = shell_ui::MakeCanvas(scene, "Canvas");
    engine::GameObject* back = shell_ui::MakeImage(*canvas, "Background", engine::art::kBackdrop[backdrop], {});
    back->GetComponent<engine::RectTransform>()->Stretch();
    back->GetComponent<engine::Image>()->raycastTarget = false;
    return canvas;
}

// The title and mode select managers fetch this controller in their start-up and call its Begin().
void AddCameraFit(engine::Scene& scene) { engine::GameObject::Create("CameraController", &scene)->AddComponent<CameraController>(); }

// The label is a child of the band, so hiding or moving the returned object takes the text along.
engine::GameObject* MakeHeader(engine::GameObject& canvas, const std::string& text) {
    engine::GameObject* band = shell_ui::MakeImage(canvas, "Header", engine::art::kPanelDark, {{0, 830}, {720, 150}});
    band->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* label = shell_ui::MakeText(*band, "Text", text, {{0, 0}, {700, 140}}, 64, {1, 1, 1, 1});
    label->GetComponent<engine::Text>()->bold = true;
    return band;
}

engine::GameObject* MakeReturnButton(engine::GameObject& canvas, std::function<void()> onReturn) {
    // A plain button: a ReturnButton is a per-scene singleton, and the round's may still stand.
    engine::GameObject* button = shell_ui::MakeButton(canvas, "ReturnButton", engine::art::kButtonRound, "",
                                                      {{-440, 830}, {150, 150}}, std::move(onReturn));
    shell_ui::AddIcon(*button, engine::art::kIconBack, {100, 100});
    return button;
}

// Returns the shade and hands the panel back through the pointer, which must not be null. Contents
// belong on the panel, but the shade is what gets shown or hidden, and the panel follows as its
// child. While shown, the shade covers the canvas and catches the pointer, so the buttons beneath
// it cannot be tapped.
engine::GameObject* MakePopUp(engine::GameObject& canvas, const char* name, float width, float height,
                              engine::GameObject** panel) {
    engine::GameObject* shade = shell_ui::MakeShade(canvas, name, {0, 0, 0, 0.6f});
    *panel = shell_ui::MakeImage(*shade, "Panel", engine::art::kPanel, {{0, 0}, {width, height}});
    shade->SetActive(false);
    return shade;
}

}  // namespace shell_scenes

// Has to run before the engine starts its first scene, since the hook set at the end runs once,
// ahead of that scene.
void RegisterShellScenes() {
    using namespace shell_scenes;
    engine::SceneManager::Register(GameData::Scene_Manager, BuildManagerScene);
    engine::SceneManager::Register(GameData::Scene_Splash, BuildSplashScene);
    engine::SceneManager::Register(GameData::Scene_DataCheck, BuildDataCheckScene);
    engine::SceneManager::Register(GameData::Scene_Title, BuildTitleScene);
    engine::SceneManager::Register(GameData::Scene_ModeSelect, BuildSelectModeScene);
    RegisterMyScoreScene();
    engine::SceneManager::Register(GameData::Scene_Option, BuildOptionScene);
    RegisterSceneList();
    RegisterPictureBook();
    RegisterPurchaseScreen();
    InstallDeveloperHooks();
    MessageBoxManager::RegisterTemplate();
    CreditsList::RegisterResource();
    // The save data is prepared first, so a manager that reads it on loading finds it ready.
    engine::SceneManager::SetBeforeFirstSceneHook([] {
        SaveData::Prepare();
        ManagerSceneAutoLoader::LoadManagerScene();
    });
}

}  // namespace bolubo

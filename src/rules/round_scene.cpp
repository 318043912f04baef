#include "rules/round_scene.h"

#include <functional>
#include <string>

#include "input/round_scene_parts.h"
#include "pieces/round_scene_parts.h"
#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "presentation/round_scene_parts.h"
#include "rules/animation_event.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/game_over_manager.h"
#include "rules/opening_manager.h"
#include "rules/round_animations.h"
#include "shell/camera_controller.h"
#include "shell/round_recorder.h"

namespace bolubo {
namespace {

namespace art = engine::art;
using engine::GameObject;
using engine::Vec2;

constexpr int kRoundCanvasOrder = 20;   // over the read-outs (10) and the player's buttons (1)
constexpr int kDangerCanvasOrder = 4;   // over the field, under the warnings of the backdrop (5)
constexpr int kGameOverLineOrder = 2;   // world sprite just over the field's poins
constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr engine::Color kWhiteText{1, 1, 1, 1};

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kRoundButtonSize{160, 160};
constexpr Vec2 kIconSize{110, 110};
constexpr Vec2 kWideButtonSize{560, 140};

GameObject* Element(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = GameObject::Create(name, parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Set(anchor, pos, size);
    return g;
}

GameObject* Picture(GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
                    bool catchesPointer = false) {
    GameObject* g = Element(parent, name, kCentre, pos, size);
    g->AddComponent<engine::Image>(sprite)->raycastTarget = catchesPointer;
    return g;
}

// A full-screen layer that keeps the pointer from reaching what lies under it.
GameObject* Shade(GameObject& parent, const std::string& name, engine::Color color) {
    GameObject* g = GameObject::Create(name, parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Stretch();
    g->AddComponent<engine::Image>()->color = color;
    return g;
}

GameObject* Label(GameObject& parent, const std::string& text, float fontSize) {
    GameObject* g = GameObject::Create("Text", parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Stretch(8);
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = kWhiteText;
    t->bold = true;
    return g;
}

GameObject* Button(GameObject& parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos,
                   Vec2 size, std::function<void()> onClick) {
    GameObject* g = Element(parent, name, anchor, pos, size);
    g->AddComponent<engine::Image>(sprite);
    g->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    return g;
}

GameObject* IconButton(GameObject& parent, const std::string& name, const char* icon, Vec2 anchor, Vec2 pos,
                       std::function<void()> onClick) {
    GameObject* g = Button(parent, name, art::kButtonRound, anchor, pos, kRoundButtonSize, std::move(onClick));
    Picture(*g, "Icon", icon, {0, 0}, kIconSize);
    return g;
}

GameObject* WideButton(GameObject& parent, const std::string& name, const std::string& text, const char* sprite,
                       Vec2 pos, std::function<void()> onClick) {
    GameObject* g = Button(parent, name, sprite, kCentre, pos, kWideButtonSize, std::move(onClick));
    Label(*g, text, 56);
    return g;
}

// Button handlers reach the manager when they are pressed: it may be gone by then.
std::function<void()> OnGame(void (GameManager::*action)()) {
    return [action] {
        if (auto* game = GameManager::Instance()) (game->*action)();
    };
}
std::function<void()> OnGame(void (GameManager::*action)(bool), bool isInitScore) {
    return [action, isInitScore] {
        if (auto* game = GameManager::Instance()) (game->*action)(isInitScore);
    };
}

void AddOpening(engine::Scene& scene, GameObject& canvas) {
    auto* opening = GameObject::Create("OpeningManager", &scene)->AddComponent<OpeningManager>();
    GameObject* banner = Picture(canvas, "GameStartUI", art::kGameStartBanner, {0, 150}, {960, 320});
    banner->AddComponent<engine::Animator>(GameStartBannerController());
    banner->AddComponent<AnimationEvent>();  // the opening sound is a cue of the clip
    banner->SetActive(false);
    opening->m_gameStartUI = banner;

    GameObject* tutorial = Picture(canvas, "TutorialUI", art::kTutorialPanel, {0, 0}, {960, 1200});
    tutorial->SetActive(false);
    opening->m_tutorialUI = tutorial;
}

void AddDangerWarnings(engine::Scene& scene, GameOverManager& gameOver) {
    GameObject* canvas = GameObject::Create("DangerCanvas", &scene);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = kDangerCanvasOrder;
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    for (int i = 0; i < GameOverManager::EFFECT_COUNT; ++i) {
        GameObject* edge = GameObject::Create("GameOverEffect_" + std::to_string(i), &scene);
        edge->transform().SetParent(&canvas->transform(), false);
        edge->AddComponent<engine::RectTransform>()->Stretch();
        edge->AddComponent<engine::Image>(art::kDangerEffect[i])->raycastTarget = false;
        gameOver.m_gameOverEffectAnimator[static_cast<size_t>(i)] = edge->AddComponent<engine::Animator>(DangerEffectController());
    }

    // The line the poins must not pass, drawn in the world where the rule reads it.
    GameObject* line = GameObject::Create("GameOverLine", &scene);
    line->transform().SetPosition({0, FieldData::GAME_OVER_LINE_Y, 0});
    line->transform().SetLocalScale({GameData::BaseWidth / 10.8f, 1, 1});  // the 1080-pixel strip over the design width
    line->AddComponent<engine::SpriteRenderer>(art::kGameOverLine, kGameOverLineOrder);
}

void AddGameOver(engine::Scene& scene, GameObject& canvas) {
    auto* gameOver = GameObject::Create("GameOverManager", &scene)->AddComponent<GameOverManager>();
    AddDangerWarnings(scene, *gameOver);

    GameObject* banner = Picture(canvas, "GameOverUI", art::kGameOverBanner, {0, 150}, {960, 320});
    gameOver->m_gameOverAnimator = banner->AddComponent<engine::Animator>(GameOverController());
    banner->AddComponent<AnimationEvent>();  // the game-over sound is a cue of the clip

    // The pop-up: the final score row is moved in by the score display at the round's start.
    GameObject* popUp = Shade(canvas, "GameOverPopUp", kShade);
    Picture(*popUp, "GameOverPanel", art::kGameOverPopUp, {0, 0}, {900, 1100}, true);
    GameObject* record = Picture(*popUp, "NewRecord", art::kNewRecord, {0, 330}, {480, 160});
    // Only score attack shows the score button (the game-over manager hides it otherwise); the
    // buttons that stay stand centred under the score.
    const bool scoreShown = GameData::ModeType == MODE_TYPE::SCORE_ATTACK;
    const float retryX = scoreShown ? -250.0f : -125.0f, titleX = scoreShown ? 0.0f : 125.0f;
    IconButton(*popUp, "RetryButton", art::kIconRetry, kCentre, {retryX, -110}, OnGame(&GameManager::OnRetryButton, false));
    IconButton(*popUp, "TitleButton", art::kIconHome, kCentre, {titleX, -110}, OnGame(&GameManager::OnReturnTitleButton, false));
    GameObject* scoreButton =
        IconButton(*popUp, "ScoreButton", art::kIconRanking, kCentre, {250, -110}, OnGame(&GameManager::OnScoreButton, false));
    GameObject* share = WideButton(*popUp, "ShareButton", engine::Tr(engine::TextId::RoundShare), art::kButtonSecondary, {0, -340},
                                   OnGame(&GameManager::OnClickShareButton));
    Picture(*share, "Icon", art::kIconShare, {-210, 0}, {90, 90});
    gameOver->m_gameOverPopUp = popUp;
    gameOver->m_newRecord = record;
    gameOver->m_scoreButton = scoreButton;
}

void AddPause(GameObject& canvas, GameManager& game) {
    IconButton(canvas, FieldData::PAUSE_BUTTON, art::kIconPause, kTopRight, {-100, -95}, OnGame(&GameManager::OnPauseButton));

    GameObject* panel = Shade(canvas, "PausePanel", kShade);
    Picture(*panel, "PauseWindow", art::kPausePanel, {0, 0}, {900, 1000}, true);
    WideButton(*panel, "ReStartButton", engine::Tr(engine::TextId::PauseResume), art::kButton, {0, 170}, OnGame(&GameManager::OnReStartButton));
    WideButton(*panel, "RetryButton", engine::Tr(engine::TextId::PauseRestart), art::kButtonSecondary, {0, -10}, OnGame(&GameManager::OnRetryButton, true));
    WideButton(*panel, "TitleButton", engine::Tr(engine::TextId::PauseToTitle), art::kButtonDanger, {0, -190},
               OnGame(&GameManager::OnReturnTitleButton, true));
    panel->SetActive(false);
    game.m_pausePanel = panel;

    GameObject* resume = Shade(canvas, "ResumePanel", kShade);
    resume->GetComponent<engine::Image>()->raycastTarget = false;
    Picture(*resume, "ResumePrompt", art::kResumePrompt, {0, 0}, {800, 140});
    resume->SetActive(false);
    game.m_resumePanel = resume;
}

void BuildRoundScene(engine::Scene& scene) {
    // A width chosen during the last round takes effect here, before any grid is sized.
    if (FieldData::NEXT_FIELD_WIDTH > 0) FieldData::FIELD_WIDTH = FieldData::NEXT_FIELD_WIDTH;
    RoundRecorder::Attach(scene);
    // The field's poins only ever need contacts with the poins the player throws.
    engine::Physics2D::IgnoreContactsAmong(FieldData::ENEMY_POIN_TAG);
    AddPiecesToRoundScene(scene);
    AddInputToRoundScene(scene);
    AddPresentationToRoundScene(scene);

    // The screen fit of this scene; the field's start applies it.
    GameObject::Create("CameraController", &scene)->AddComponent<CameraController>();
    GameObject::Create("FieldManager", &scene)->AddComponent<FieldManager>();
    GameObject* canvas = GameObject::Create("RoundCanvas", &scene);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = kRoundCanvasOrder;
    // The 9:16 play area: the pause button stays beside the field in a wider or taller window.
    canvas->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {}, {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight});
    AddOpening(scene, *canvas);
    AddGameOver(scene, *canvas);

    // Last, so that every other part of the round has started when the round loop begins.
    auto* game = GameObject::Create("GameManager", &scene)->AddComponent<GameManager>();
    AddPause(*canvas, *game);
}

}  // namespace

void RegisterRoundScene() { engine::SceneManager::Register(GameData::Scene_Main, BuildRoundScene); }

}  // namespace bolubo

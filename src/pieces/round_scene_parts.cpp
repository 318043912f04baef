/*
 * Builds the objects of a round scene that belong to the pieces: the poin generator, the enemy
 * manager, the scrolling backdrop with its border line, and the warnings above the field.
 * Everything is created in code and wired by handing object references to the managers' public
 * fields. The backdrop comes before the warnings, because the border line hint needs the line made
 * with the backdrop. The notice and the hint start hidden and are left for other components to
 * show.
 */
#include "pieces/round_scene_parts.h"

#include <memory>

#include "pieces/back_ground_manager.h"
#include "pieces/border_line_hint.h"
#include "pieces/enemy_manager.h"
#include "pieces/poin_templates.h"
#include "pieces/poins_generator.h"
#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "rules/animation_key.h"

namespace bolubo {
namespace {

// Canvas units of the 1080 x 1920 reference canvas.
constexpr int kBackdropCanvasOrder = -100;  // behind the field
constexpr int kWarningCanvasOrder = 5;      // over the field, under the read-outs
// The scroll steps 1,536 and the view is 1,920 tall: each picture reaches 72 past its step at
// both ends, so the one in view also covers the foot of the screen and the pair overlap a little.
constexpr engine::Vec2 kBackdropSize{1080, 1680};
constexpr engine::Vec2 kBorderLineSize{1080, 24};
constexpr engine::Vec2 kSkullSize{160, 160};
// Offsets from the centre of the canvas. At x 400 with a width of 160 a skull reaches 480 of the
// 540 units to the side, which leaves a margin of 60.
constexpr engine::Vec2 kSkullPos[2] = {{400, -760}, {-400, -760}};  // skull 0 drifts right, skull 1 left
constexpr engine::Vec2 kBorderLineHintSize{860, 90};
constexpr engine::Vec2 kNoticePos{0, 700};
constexpr engine::Vec2 kNoticeSize{900, 110};

constexpr engine::Vec2 kCentre{0.5f, 0.5f};

// The root of a canvas, stretched so that children anchored to its centre are placed relative to
// the middle of the screen.
engine::GameObject* CanvasObject(engine::Scene& scene, const char* name, int order) {
    engine::GameObject* g = engine::GameObject::Create(name, &scene);
    g->AddComponent<engine::Canvas>()->sortingOrder = order;
    g->AddComponent<engine::RectTransform>()->Stretch();
    return g;
}

// The parent must already belong to a scene, since the child is created in the same one. Position
// and size are in canvas units around the parent's centre.
engine::GameObject* UiChild(engine::GameObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* g = engine::GameObject::Create(name, parent.scene());
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Set(kCentre, pos, size);
    return g;
}

// Still at rest, shaking while "Move" is set; "MoveSpeed" sets the pace.
std::shared_ptr<const engine::AnimatorController> SkullController() {
    // Built on the first call and shared by both skulls. It is handed out as const, so one skull
    // cannot alter the other's states.
    static std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "skull";
        c->defaultState = "Idle";
        // Both values start at 0, so a skull begins at rest, and code that sets the move flag has
        // to supply a pace as well.
        c->parameters = {{AnimationKey::SKULL_MOVE, engine::ParamType::Bool, 0},
                         {AnimationKey::SKULL_MOVE_SPD, engine::ParamType::Float, 0}};
        engine::AnimState idle;
        idle.name = "Idle";
        idle.loop = true;
        engine::AnimState move;
        move.name = AnimationKey::SKULL_MOVE;
        move.length = 0.1f;  // seconds per shake at "MoveSpeed" 1
        move.loop = true;
        move.speedParameter = AnimationKey::SKULL_MOVE_SPD;
        // Key times are fractions of the state's length: 0.25 is 0.025 seconds into a shake of
        // 0.1. Rotation and offset end on the values they began with, so the loop has no jump.
        move.curves.rotation = {{0, 0}, {0.25f, -12}, {0.75f, 12}, {1, 0}};
        move.curves.offsetY = {{0, 0}, {0.5f, 6}, {1, 0}};
        c->states = {idle, move};
        // The two conditions are opposites on one flag, so just one of them holds at a time and
        // the states cannot flip back and forth.
        c->transitions = {{"", AnimationKey::SKULL_MOVE, {{AnimationKey::SKULL_MOVE, engine::ConditionMode::If}}},
                          {"", "Idle", {{AnimationKey::SKULL_MOVE, engine::ConditionMode::IfNot}}}};
        return c;
    }();
    return shared;
}

void AddBackdrop(engine::Scene& scene, BackGroundManager& manager) {
    engine::GameObject* canvas = CanvasObject(scene, "BackGroundCanvas", kBackdropCanvasOrder);
    manager.m_canvasUIBackGround = canvas;
    // m_backGroundSprite needs room for kStages entries, in stage order.
    for (int stage = 0; stage < engine::art::kStages; ++stage) manager.m_backGroundSprite[static_cast<size_t>(stage)] = engine::art::kBackdrop[stage];
    const char* names[2] = {"BackGround0", "BackGround1"};
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* picture = UiChild(*canvas, names[i], {0, 0}, kBackdropSize);
        // Both pictures begin with the art of stage 0. Raycasts are off here and on the other
        // images below, so that these pictures do not catch touches meant for the game.
        picture->AddComponent<engine::Image>(engine::art::kBackdrop[0])->raycastTarget = false;
        manager.m_backGround[i] = picture;
    }
    // Added after the two pictures, so it is drawn on top of them within the same canvas.
    engine::GameObject* line = UiChild(*canvas, "BoderLine", {0, 0}, kBorderLineSize);
    line->AddComponent<engine::Image>(engine::art::kBorderLine)->raycastTarget = false;
    manager.m_boderLine = line;

}

// Needs manager.m_boderLine to be set, so AddBackdrop must have run on the same manager.
void AddWarnings(engine::Scene& scene, BackGroundManager& manager, PoinsGenerator& generator) {
    engine::GameObject* canvas = CanvasObject(scene, "PiecesCanvas", kWarningCanvasOrder);
    // The art is indexed the other way round from the skulls: skull 0 stands on the right and
    // takes entry 1.
    const char* sprites[2] = {engine::art::kSkull[1], engine::art::kSkull[0]};  // right, left
    const char* names[2] = {"Skull0", "Skull1"};
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* skull = UiChild(*canvas, names[i], kSkullPos[i], kSkullSize);
        skull->AddComponent<engine::Image>(sprites[i])->raycastTarget = false;
        skull->AddComponent<engine::Animator>(SkullController());
        manager.m_skulls[i] = skull;
    }
    engine::GameObject* notice = UiChild(*canvas, "SpecialBlockAppearanceRateUI", kNoticePos, kNoticeSize);
    auto* panel = notice->AddComponent<engine::Image>(engine::art::kPanelDark);
    panel->raycastTarget = false;
    engine::GameObject* label = UiChild(*notice, "Text", {0, 0}, kNoticeSize);
    auto* text = label->AddComponent<engine::Text>();
    text->text = engine::Tr(engine::TextId::SpecialBlockNotice);
    text->fontSize = 56;
    text->bold = true;
    text->color = {1.0f, 0.86f, 0.2f, 1.0f};
    // Hiding the panel hides its text child too. The generator switches this object on when it
    // announces blocks and off once they have arrived or gone.
    notice->SetActive(false);
    generator.m_specialBlockAppearanceRateUI = notice;

    engine::GameObject* hint = UiChild(*canvas, "BorderLineHintUI", {0, 0}, kBorderLineHintSize);
    hint->AddComponent<engine::Image>(engine::art::kPanelDark)->raycastTarget = false;
    auto* words = UiChild(*hint, "Text", {0, 0}, kBorderLineHintSize)->AddComponent<engine::Text>();
    words->text = engine::Tr(engine::TextId::BorderLineHint);
    words->fontSize = 40;
    words->bold = true;
    words->color = {1, 1, 1, 1};
    hint->SetActive(false);
    // The component sits on an object of its own, apart from the panel it is given, so hiding the
    // panel leaves the component's object active.
    auto* hinter = engine::GameObject::Create("BorderLineHint", &scene)->AddComponent<BorderLineHint>();
    hinter->m_label = hint;
    hinter->m_line = manager.m_boderLine;
}

}  // namespace

// The field size must be settled before this call, because the generator's constructor sizes its
// creation grids from it.
void AddPiecesToRoundScene(engine::Scene& scene) {
    // The generator refuses to create a poin whose template is not registered, so this has to
    // happen before the first block is made.
    RegisterPoinTemplates();

    auto* generator = engine::GameObject::Create("PoinsGenerator", &scene)->AddComponent<PoinsGenerator>();
    // The position in m_poins is the cell code itself, so the names must be stored in code order.
    for (int code = 0; code < FieldData::MAX_POINS; ++code) generator->m_poins[static_cast<size_t>(code)] = PoinTemplateName(code);
    generator->m_poinsParent = engine::GameObject::Create("Poins", &scene);

    engine::GameObject::Create("EnemyManager", &scene)->AddComponent<EnemyManager>();

    auto* backdrop = engine::GameObject::Create("BackGroundManager", &scene)->AddComponent<BackGroundManager>();
    AddBackdrop(scene, *backdrop);
    AddWarnings(scene, *backdrop, *generator);
}

}  // namespace bolubo

#include "input/round_scene_parts.h"

#include "input/buttons.h"
#include "input/player_controller.h"
#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "input/player_key_controller.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "rules/field_data.h"

namespace bolubo {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace art = engine::art;

namespace {

// Draw orders around the poins: field poins use their row (0..39), the pair in hand 99..102.
constexpr int kGuideLineOrder = -1;
constexpr int kLaunchPadOrder = -2;
constexpr int kStockFrameOrder = 98;
constexpr int kOverPairOrder = 103;

constexpr engine::Color kGuideLineColor{1, 1, 1, 0.3f};
constexpr float kHintScale = 0.5f;
// The frame picture around the stock pair and its "NEXT" label, sized to be read at the
// default window size.
constexpr float kStockFrameScale = 0.62f;
constexpr float kStockLabelScale = 0.6f;
constexpr float kLaunchPadDrop = 0.5f;    // world units from the launch point down to the strip

constexpr float kButtonSize = 160;  // canvas units
constexpr Vec2 kChangeButtonPos{-330, 210};  // between the right skull and the field's middle
constexpr Vec2 kRotationButtonPos{-120, 480};

GameObject* Sprite(engine::Scene& scene, const char* name, const char* sprite, int order, Vec3 pos,
                   GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, &scene);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(pos);
    g->AddComponent<engine::SpriteRenderer>(sprite, order);
    return g;
}

GameObject* RoundButton(engine::Scene& scene, GameObject& parent, const char* name, const char* icon, Vec2 pos) {
    GameObject* g = GameObject::Create(name, &scene);
    g->transform().SetParent(&parent.transform(), false);
    g->AddComponent<engine::RectTransform>()->Set({1, 0}, pos, {kButtonSize, kButtonSize});
    g->AddComponent<engine::Image>(art::kButtonRound);
    g->AddComponent<engine::Button>();
    GameObject* picture = GameObject::Create(std::string(name) + "Icon", &scene);
    picture->transform().SetParent(&g->transform(), false);
    picture->AddComponent<engine::RectTransform>()->Stretch(20);
    picture->AddComponent<engine::Image>(icon)->raycastTarget = false;
    return g;
}

}  // namespace

void AddInputToRoundScene(engine::Scene& scene) {
    GameObject* controller = GameObject::Create("PlayerController", &scene);
    controller->AddComponent<PlayerController>();
    auto* one = controller->AddComponent<PlayerController_One>();
    auto* two = controller->AddComponent<PlayerController_Two>();
    controller->AddComponent<PlayerKeyController>();

    const Vec2 launch = FieldData::CreateMyPoinPos();
    Sprite(scene, "LaunchPad", art::kLaunchPad, kLaunchPadOrder, {launch.x, launch.y - kLaunchPadDrop, 0});

    for (int i = 0; i < 2; ++i) {
        GameObject* line = Sprite(scene, i == 0 ? "FlickLineUI" : "FlickLineUI2", art::kGuideLine, kGuideLineOrder, {0, 1, 0});
        line->GetComponent<engine::SpriteRenderer>()->color = kGuideLineColor;
        line->SetActive(false);
        two->m_flickLineUI[i] = line;
    }
    one->m_flickLineUI = two->m_flickLineUI[0];

    GameObject* hint = Sprite(scene, "FlickInstructionsUI", art::kAimHint, kOverPairOrder, Vec3(launch));
    hint->transform().SetLocalScale({kHintScale, kHintScale, 1});
    hint->SetActive(false);
    two->m_flickInstructionsUI = hint;

    GameObject* frame = GameObject::Create("StockFrameUI", &scene);
    frame->transform().SetLocalPosition(Vec3(launch + FieldData::CreateMySubPoinPos()));
    GameObject* frameImg = Sprite(scene, "StockFrameImg", art::kStockFrame, kStockFrameOrder, {}, frame);
    frameImg->transform().SetLocalScale({kStockFrameScale, kStockFrameScale, 1});
    GameObject* label = Sprite(scene, "StockNextImg", art::kStockNext, kOverPairOrder, {0, PlayerController_Two::STOCK_LABEL_Y_VERTICAL, 0}, frame);
    label->transform().SetLocalScale({kStockLabelScale, kStockLabelScale, 1});
    // Only the pair game shows the stock frame; its controller shows it when a throw begins.
    frame->SetActive(false);
    two->m_stockFrameUI = frame;
    two->m_stockFrameImg = frameImg;
    two->m_stockNextImg = label;

    GameObject* canvas = GameObject::Create("PlayerCanvas", &scene);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 1;
    // The 9:16 play area, so the buttons stay beside the field in a wider or taller window.
    canvas->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {}, {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight});
    GameObject* panel = GameObject::Create("PlayerButtons", &scene);
    panel->transform().SetParent(&canvas->transform(), false);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<Buttons>();

    // The single-poin tap game shows the change-poin button (its controller finds it under the
    // pointer); the rotation button is for the developer panel to show.
    GameObject* change = RoundButton(scene, *panel, FieldData::CHANGE_POIN_BUTTON, art::kIconSwap, kChangeButtonPos);
    change->SetActive(false);
    one->m_changePoinButton = change;
    GameObject* rotation = RoundButton(scene, *panel, FieldData::ROTATION_POIN_BUTTON, art::kIconRotate, kRotationButtonPos);
    rotation->GetComponent<engine::Button>()->AddListener([] { PlayerKeyController::QueueCommand(KEY_COMMAND::ROTATE); });
    rotation->SetActive(false);
}

}  // namespace bolubo

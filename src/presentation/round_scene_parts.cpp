/*
 * Builds the objects that show score, level, chain and effects in a round scene, and hands them to
 * the components that drive them. AddPresentationToRoundScene creates the effect manager, a
 * canvas, the score digit controller and the score manager, then calls one builder for each group.
 * The builders fill the components' public fields with objects and digit sprites, in an order
 * where the index is the digit's value or its place. Score, level and banners live on the canvas,
 * while the chain read-out is made of world sprites so that it can appear on the field.
 */
#include "presentation/round_scene_parts.h"

#include <string>

#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/effect_manager.h"
#include "presentation/effect_templates.h"
#include "presentation/presentation_animations.h"
#include "presentation/score_manager.h"
#include "presentation/score_num_ctrl_controller.h"
#include "rules/animation_event.h"
#include "rules/field_data.h"

namespace bolubo {

namespace {

namespace art = engine::art;
using engine::GameObject;
using engine::Vec2;

constexpr int kReadoutCanvasOrder = 10;  // over the backdrop; the round's panels go above it
constexpr int kChainSortingOrder = 70;   // world read-out over the poins and effects
constexpr Vec2 kTopCenter{0.5f, 1.0f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kCenter{0.5f, 0.5f};

// Canvas units.
constexpr Vec2 kScoreDigitSize{42, 58};
constexpr float kScoreDigitInterval = 44;  // ten digits stay clear of the caption
// Centre of the ones digit, relative to the plate. Ten digits at 44 apart put the leftmost centre
// at 275 - 9 * 44 = -121. That is 114 from the caption's centre at -235, and half of each width
// needs only 21 + 75 = 96.
constexpr float kScoreOnesX = 275;
constexpr Vec2 kLevelDigitSize{38, 53};
constexpr Vec2 kGameOverDigitSize{64, 88};
constexpr float kGameOverDigitInterval = 72;
constexpr float kGameOverRowY = 150;  // inside the game-over pop-up, from its centre

// Makes one canvas element. The position is an offset from the anchor, which is a fraction of the
// parent's rectangle: {0.5, 1} is the middle of its top edge. A null parent leaves the object at
// the root of the scene, and an empty sprite gives a bare container.
GameObject* Element(const std::string& name, engine::Scene& scene, engine::Transform* parent, Vec2 anchor, Vec2 pos,
                    Vec2 size, const std::string& sprite = {}) {
    GameObject* g = GameObject::Create(name, &scene);
    if (parent) g->transform().SetParent(parent, false);
    g->AddComponent<engine::RectTransform>()->Set(anchor, pos, size);
    // Pictures let touches through by default, so a read-out does not block play beneath it; an
    // element that should catch them has to switch this back on.
    if (!sprite.empty()) g->AddComponent<engine::Image>(sprite)->raycastTarget = false;
    return g;
}

// The counterpart of Element for the field: the position is local to the parent in world units,
// and `order` decides what is drawn in front.
GameObject* WorldSprite(const std::string& name, engine::Scene& scene, engine::Transform& parent, engine::Vec3 pos,
                        const std::string& sprite, int order) {
    GameObject* g = GameObject::Create(name, &scene);
    g->transform().SetParent(&parent, false);
    g->transform().SetLocalPosition(pos);
    g->AddComponent<engine::SpriteRenderer>(sprite, order);
    return g;
}

void BuildScoreDigits(engine::Scene& scene, engine::Transform& canvas, ScoreNumCtrlController& ctrl) {
    // Index and digit value are the same, so the controller can pick a sprite directly by the
    // digit it has to show.
    for (int d = 0; d < 10; ++d) ctrl.m_numImage[static_cast<size_t>(d)] = art::kScoreDigit[d];
    ctrl.m_widthInterval = kScoreDigitInterval;

    // The touch that lands on the score plate is not a throw.
    GameObject* plate = Element(FieldData::SCORE_GUADE, scene, &canvas, kTopCenter, {60, -95}, {640, 150}, art::kPanelDark);
    // Undoes the default from Element for this one picture; its caption and digits still let
    // touches pass through to it.
    plate->GetComponent<engine::Image>()->raycastTarget = true;
    Element("ScoreCaption", scene, &plate->transform(), kCenter, {-235, 0}, {150, 47}, art::kScoreCaption);
    // All digits start on the ones place; Begin() spreads them to the left.
    for (int i = 0; i < ScoreNumCtrlController::MAX_DIGIT; ++i)
        ctrl.m_digits[static_cast<size_t>(i)] = Element("ScoreDigit_" + std::to_string(i), scene, &plate->transform(),
                                                        kCenter, {kScoreOnesX, 0}, kScoreDigitSize, art::kScoreDigit[0]);

    // Moved into the game-over pop-up when the round starts; hidden until then.
    GameObject* row = Element("GameOverScore", scene, &canvas, kCenter, {0, kGameOverRowY}, {700, 100});
    // Centres the row whatever the number of places: ten digits at 72 apart run from 324 down to
    // -324. Index 0 is the ones place, on the right, and each further index lies one interval to
    // the left.
    const float onesX = kGameOverDigitInterval * (ScoreNumCtrlController::MAX_DIGIT - 1) / 2.0f;
    for (int i = 0; i < ScoreNumCtrlController::MAX_DIGIT; ++i)
        ctrl.m_GameOverdigits[static_cast<size_t>(i)] =
            Element("GameOverScoreDigit_" + std::to_string(i), scene, &row->transform(), kCenter,
                    {onesX - kGameOverDigitInterval * static_cast<float>(i), 0}, kGameOverDigitSize, art::kScoreDigit[0]);
    // Hiding the row hides its digits too, so they need no switching of their own.
    row->SetActive(false);
    ctrl.m_gameOverScoreRow = row;
}

void BuildLevelDisplay(engine::Scene& scene, engine::Transform& canvas, ScoreManager& score) {
    // Appended in digit order, so the index is the digit's value. The lists must be empty
    // beforehand, or a second set would follow the first.
    for (int d = 0; d < 10; ++d) score.m_levelNumSprite.push_back(art::kLevelDigit[d]);
    GameObject* plate = Element("LevelPlate", scene, &canvas, kTopLeft, {150, -95}, {240, 150}, art::kPanelDark);
    Element("LevelCaption", scene, &plate->transform(), kCenter, {0, 40}, {160, 51}, art::kLevelCaption);
    // The digit places (x from -50 to -82, y 50) centre the number on the plate from here.
    GameObject* number = Element("LevelNumber", scene, &plate->transform(), kCenter, {50, -75}, {0, 0});
    // The three places start on top of each other, at the spot for a one-digit level. The offset
    // of 50 on the parent and -50 here cancel out, which puts a single digit on the plate's centre
    // line.
    for (int i = 0; i < 3; ++i) {
        GameObject* digit = Element("LevelDigit_" + std::to_string(i), scene, &number->transform(), kCenter,
                                    {-50, ScoreManager::LEVEL_DIGIT_Y}, kLevelDigitSize, art::kLevelDigit[0]);
        // Only the ones place shows at first; the other two stay hidden until a level needs them.
        digit->SetActive(i == 0);
        score.m_levelNumbers.emplace_back(digit);
    }
}

void BuildBanners(engine::Scene& scene, engine::Transform& canvas, ScoreManager& score) {
    GameObject* levelUp = Element("LevelUpUI", scene, &canvas, kCenter, {0, 200}, {960, 320}, art::kLevelUpBanner);
    // The banner object stays active, because its animator has to run to react to the level-up
    // bool; the idle state keeps it out of sight with zero scale and alpha.
    levelUp->AddComponent<engine::Animator>(LevelUpBannerController());
    levelUp->AddComponent<AnimationEvent>();  // its end cue reports the banner as finished
    score.m_levelUpUI = levelUp;

    GameObject* nextAds = Element("NextAdsUI", scene, &canvas, kTopCenter, {0, -215}, {600, 120}, art::kNextAdsNotice);
    // This notice has no animator to hide it, so it is switched off as an object instead.
    nextAds->SetActive(false);
    score.m_nextAdsUI = nextAds;
}

void BuildChainReadout(engine::Scene& scene, ScoreManager& score) {
    // Both sprite lists are filled in step, so one digit value indexes the small and the large
    // picture alike.
    for (int d = 0; d < 10; ++d) {
        score.m_chainNumSprite.push_back(art::kChainDigit[d]);
        score.m_chainBigNumSprite.push_back(art::kChainBigDigit[d]);
    }
    // Created at the root of the scene rather than under the canvas, so its position is in field
    // coordinates. The parts below are placed relative to it and follow its movement, scale and
    // offset.
    GameObject* chain = GameObject::Create("ChainUI", &scene);
    chain->AddComponent<engine::Animator>(ChainReadoutController());
    engine::Transform& t = chain->transform();

    // World units: the caption to the right, the digits to its left, the large number faint behind.
    GameObject* back = WorldSprite("ChainNumberBack", scene, t, {0.5f, 0.1f, 0}, art::kChainBigDigit[2], kChainSortingOrder);
    // Lowers only the alpha, leaving the sprite's tint as it is. Together with the lowest of the
    // three sorting orders (70, against 71 for the caption and 72 for the digits) this keeps the
    // large number in the background.
    back->GetComponent<engine::SpriteRenderer>()->color.a = 0.45f;
    score.m_chainNumberBack = back;
    score.m_comboImg = WorldSprite("ComboImg", scene, t, {0.5f, 0, 0}, art::kChainCaption, kChainSortingOrder + 1);
    // The places lie at x -1.0, -1.55 and -2.1, so index 0 is the rightmost digit and longer
    // numbers grow to the left, away from the caption.
    for (int i = 0; i < 3; ++i)
        score.m_chainNumbers.emplace_back(WorldSprite("ChainNumber_" + std::to_string(i), scene, t,
                                                      {-1.0f - 0.55f * static_cast<float>(i), 0, 0}, art::kChainDigit[0],
                                                      kChainSortingOrder + 2));
    // Starts switched off, so no digits show before the first chain.
    chain->SetActive(false);
    score.m_chainUI = chain;
}

}  // namespace

// Call once per round scene: each call creates a new set of objects. The canvas has to exist
// before the score, level and banner builders run, because they parent their elements to it.
void AddPresentationToRoundScene(engine::Scene& scene) {
    GameObject* effectObject = GameObject::Create("EffectManager", &scene);
    // Registering right after the component is added means the manager has its template names
    // before anything can ask it for an effect.
    RegisterEffectTemplates(*effectObject->AddComponent<EffectManager>());

    GameObject* canvas = GameObject::Create("PresentationCanvas", &scene);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = kReadoutCanvasOrder;
    // The readouts keep to the 9:16 play area, not to the corners of a wider or taller window.
    canvas->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {}, {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight});

    auto* digits = GameObject::Create("ScoreNumCtrl", &scene)->AddComponent<ScoreNumCtrlController>();
    BuildScoreDigits(scene, canvas->transform(), *digits);

    auto* score = GameObject::Create("ScoreManager", &scene)->AddComponent<ScoreManager>();
    BuildLevelDisplay(scene, canvas->transform(), *score);
    BuildBanners(scene, canvas->transform(), *score);
    BuildChainReadout(scene, *score);
}

}  // namespace bolubo

/*
 * Holds the recipe for building a poin object from its cell code. RegisterPoinTemplates hands the
 * engine one builder per code, and BuildPoin adds the sprite, collider, body, animator and rule
 * components to the object it is given. Animator controllers are generated from the kClips and
 * kPriority tables on first request, then shared by the poins of that code. ApplyPoinLook uses the
 * same cache to switch an existing object to another code.
 */
#include "pieces/poin_templates.h"

#include <array>

#include "pieces/ads_poin.h"
#include "platform/assets/art_names.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rules/animation_event.h"
#include "rules/animation_key.h"
#include "rules/base_poin.h"
#include "rules/field_data.h"

namespace bolubo {
namespace {

using engine::art::PoinPose;

constexpr int kBadgeSortingOrder = 60;  // above every row and above a block being removed (50)

// The blast event of each special block's removal, by code 6..10.
const char* BlastEvent(int code) {
    switch (code) {
        case FieldData::HORIZONTAL_LINE: return AnimationEvent::HORIZONTAL_LINE_TRIGGER;
        case FieldData::VERTICAL_LINE: return AnimationEvent::VERTICAL_LINE_TRIGGER;
        case FieldData::DIAGONAL_L: return AnimationEvent::DIAGONAL_L_TRIGGER;
        case FieldData::DIAGONAL_R: return AnimationEvent::DIAGONAL_R_TRIGGER;
        case FieldData::AROUND: return AnimationEvent::AROUND_TRIGGER;
        default: return nullptr;
    }
}

// One clip per pose: length in seconds, loop, and the look it gives.
struct PoseClip {
    // Serves both as the state's name and as the name of the bool that leads to it.
    const char* state;
    PoinPose pose;
    float length;
    bool loop;
    // A function pointer lets kClips stay constexpr; the curves are made when a controller is
    // built.
    engine::ClipCurves (*curves)();
};

// Keys are {time, value}, with time running from 0 to 1 whatever the clip's length. The first and
// last values match, so the loop has no jump.
engine::ClipCurves IdleCurves() {
    engine::ClipCurves c;
    c.scaleY = {{0, 1}, {0.5f, 0.96f}, {1, 1}};
    return c;
}
// One loop is two steps: the body dips at 0.25 and 0.75 and leans to opposite sides, -6 and then
// 6.
engine::ClipCurves WalkCurves() {
    engine::ClipCurves c;
    c.scaleY = {{0, 1}, {0.25f, 0.92f}, {0.5f, 1}, {0.75f, 0.92f}, {1, 1}};
    c.rotation = {{0, 0}, {0.25f, -6}, {0.5f, 0}, {0.75f, 6}, {1, 0}};
    return c;
}
engine::ClipCurves HoldCurves() {
    engine::ClipCurves c;
    c.scaleX = c.scaleY = {{0, 1}, {0.5f, 1.08f}, {1, 1}};
    return c;
}
// Equal first and last keys hold one fixed shape for the whole clip, here narrow and tall;
// FallCurves does the same with a wide, flat one.
engine::ClipCurves AttackCurves() {
    engine::ClipCurves c;
    c.scaleX = {{0, 0.9f}, {1, 0.9f}};
    c.scaleY = {{0, 1.15f}, {1, 1.15f}};
    return c;
}
engine::ClipCurves FallCurves() {
    engine::ClipCurves c;
    c.scaleX = {{0, 1.1f}, {1, 1.1f}};
    c.scaleY = {{0, 0.92f}, {1, 0.92f}};
    return c;
}
// In the 0.5 second clip the block swells until 0.2 s, then shrinks; it stays opaque until 0.3 s
// and fades out by the end.
engine::ClipCurves RemoveCurves() {
    engine::ClipCurves c;
    c.scaleX = c.scaleY = {{0, 1}, {0.4f, 1.3f}, {1, 0.2f}};
    c.alpha = {{0, 1}, {0.6f, 1}, {1, 0}};
    return c;
}

// Each row becomes a state and a bool parameter in BuildController, so a pose named in kPriority
// needs a row here.
constexpr PoseClip kClips[] = {
    {AnimationKey::POIN_IDLE, PoinPose::Idle, 2.0f, true, IdleCurves},
    {AnimationKey::POIN_WALK, PoinPose::Walk, 1.0f, true, WalkCurves},  // at "WalkSpeed" 0.3, 3.3 s a step pair
    {AnimationKey::POIN_HOLD, PoinPose::Hold, 0.5f, true, HoldCurves},
    {AnimationKey::POIN_ATTACK, PoinPose::Attack, 0.3f, true, AttackCurves},
    {AnimationKey::POIN_FALL, PoinPose::Fall, 0.3f, true, FallCurves},
    {AnimationKey::POIN_REMOVE, PoinPose::Remove, 0.5f, false, RemoveCurves},
};

// The poses a poin goes to, highest priority first; "Idle" when none is set.
constexpr const char* kPriority[] = {AnimationKey::POIN_REMOVE, AnimationKey::POIN_FALL, AnimationKey::POIN_WALK,
                                     AnimationKey::POIN_ATTACK, AnimationKey::POIN_HOLD};

std::shared_ptr<const engine::AnimatorController> BuildController(int code) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = PoinTemplateName(code);
    controller->defaultState = AnimationKey::POIN_IDLE;
    // Setting the Idle bool does not end another pose: the transition back to Idle tests that the
    // five bools of kPriority are off.
    for (const PoseClip& clip : kClips)
        controller->parameters.push_back({clip.state, engine::ParamType::Bool, 0});
    controller->parameters.push_back({AnimationKey::POIN_WALK_SPEED, engine::ParamType::Float, AnimationKey::POIN_WALK_DEF_SPEED});

    for (const PoseClip& clip : kClips) {
        engine::AnimState state;
        state.name = clip.state;
        state.length = clip.length;
        state.loop = clip.loop;
        state.curves = clip.curves();
        const int frames = engine::art::kPoseFrames[static_cast<int>(clip.pose)];
        // Frames are spread evenly over the clip: four of them start at 0, 0.25, 0.5 and 0.75. A
        // pose with no frames skips the loop, so nothing is divided by zero.
        for (int f = 0; f < frames; ++f)
            state.curves.frames.push_back({static_cast<float>(f) / static_cast<float>(frames), engine::art::PoinFrame(code, clip.pose, f)});
        if (clip.pose == PoinPose::Remove)
            if (const char* blast = BlastEvent(code)) state.events.push_back({0.2f, blast});
        if (clip.pose == PoinPose::Walk) state.speedParameter = AnimationKey::POIN_WALK_SPEED;
        controller->states.push_back(std::move(state));
    }

    // Each pose is entered when its bool is set and no pose above it is.
    std::vector<engine::Condition> above;
    // The list above grows by one pose per turn: Walk, the third, needs Remove off, Fall off and
    // Walk on. The conditions therefore exclude one another, and whatever bools are set, just one
    // target fits.
    for (const char* pose : kPriority) {
        engine::AnimTransition t;
        t.to = pose;
        t.conditions = above;
        t.conditions.push_back({pose, engine::ConditionMode::If});
        controller->transitions.push_back(t);
        above.push_back({pose, engine::ConditionMode::IfNot});
    }
    engine::AnimTransition rest;
    rest.to = AnimationKey::POIN_IDLE;
    rest.conditions = above;
    controller->transitions.push_back(rest);
    return controller;
}

// The code indexes the sprite table unchecked, so it must lie in 0 to MAX_POINS - 1, as the loop
// in RegisterPoinTemplates ensures.
void BuildPoin(engine::GameObject& poin, int code) {
    poin.AddComponent<engine::SpriteRenderer>(engine::art::kPoinSprite[code]);
    auto* circle = poin.AddComponent<engine::CircleCollider2D>(FieldData::POINS_RADIUS);
    circle->isTrigger = true;
    poin.AddComponent<engine::Rigidbody2D>();
    poin.AddComponent<engine::Animator>(PoinAnimatorController(code));
    poin.AddComponent<BasePoin>();
    // Goes with the blast event that BuildController puts into the Remove clip of the special
    // codes.
    if (FieldData::IsSpecialBlock(code)) poin.AddComponent<AnimationEvent>();
    if (code == FieldData::ADS) {
        engine::GameObject* badge = engine::GameObject::Create("AdsBadge", poin.scene());
        badge->transform().SetParent(&poin.transform(), false);
        auto* badgeSprite = badge->AddComponent<engine::SpriteRenderer>(engine::art::kAdsPoinBadge, kBadgeSortingOrder);
        // AdsPoin is given the badge's renderer, not the poin's own, so what it does through
        // m_spriteRenderer affects the badge.
        poin.AddComponent<AdsPoin>()->m_spriteRenderer = badgeSprite;
    }
}

}  // namespace

// FieldData's names may carry the suffix of a spawned object, while templates are registered
// without it: "red_poin(Clone)" becomes "red_poin". A code without a name gives an empty string.
std::string PoinTemplateName(int code) {
    const char* name = FieldData::PoinName(code);
    if (!name) return {};
    std::string s = name;
    constexpr std::string_view kClone = "(Clone)";
    if (s.ends_with(kClone)) s.resize(s.size() - kClone.size());
    return s;
}

// The cache lasts as long as the program and is filled without a lock, so calls belong on one
// thread.
std::shared_ptr<const engine::AnimatorController> PoinAnimatorController(int code) {
    static std::array<std::shared_ptr<const engine::AnimatorController>, FieldData::MAX_POINS> cache;
    if (code < 0 || code >= FieldData::MAX_POINS) return nullptr;
    auto& entry = cache[static_cast<size_t>(code)];
    if (!entry) entry = BuildController(code);
    return entry;
}

// Changes the sprite and the controller only: the object's name and its components, such as
// AdsPoin and its badge, stay as they were.
void ApplyPoinLook(engine::GameObject& poin, int code) {
    if (code < 0 || code >= FieldData::MAX_POINS) return;
    if (auto* sprite = poin.GetComponent<engine::SpriteRenderer>()) sprite->sprite = engine::art::kPoinSprite[code];
    if (auto* animator = poin.GetComponent<engine::Animator>()) {
        // Read before the swap and written back after it, so the poin keeps its pace whatever
        // default the new controller brings.
        const float walkSpeed = animator->GetFloat(AnimationKey::POIN_WALK_SPEED);
        animator->SetController(PoinAnimatorController(code));
        animator->SetFloat(AnimationKey::POIN_WALK_SPEED, walkSpeed);
    }
}

void RegisterPoinTemplates() {
    // The code is captured by value because the builder runs after this loop variable is gone.
    for (int code = 0; code < FieldData::MAX_POINS; ++code)
        engine::Templates::Register(PoinTemplateName(code), [code](engine::GameObject& poin) { BuildPoin(poin, code); });
}

}  // namespace bolubo

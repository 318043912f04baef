/*
 * Builds the effect templates and tells the EffectManager their names. Clip describes an
 * animation, Register turns it into a controller and a recipe for assembling the object, and
 * RegisterEffectTemplates does this for seven single effects and the chain bursts. The manager
 * later instantiates by name, so registration has to come before the first effect. The state names
 * used here are the ones the manager waits on before it removes an instance.
 */
#include "presentation/effect_templates.h"

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "presentation/effect_manager.h"
#include "presentation/presentation_animations.h"
#include "rules/animation_event.h"
#include "rules/animation_key.h"

namespace bolubo {

namespace {

constexpr int kEffectSortingOrder = 60;  // above the poins, below the chain read-out

// An empty cue means the clip fires no event, and cueTime then has no effect.
EffectClip Clip(const char* state, const char* sprite, float seconds, float from, float to, const char* cue = "",
                float cueTime = 0) {
    EffectClip c;
    c.state = state;
    c.spriteBase = sprite;
    c.seconds = seconds;
    c.startScale = from;
    c.endScale = to;
    c.cue = cue;
    c.cueTime = cueTime;
    return c;
}

struct EffectTemplate {
    std::string templateName;
    EffectClip clip;
    const char* caption = "";  // a word drawn over the effect
};

void Register(const EffectTemplate& t) {
    // The controller is built once per template and shared by its instances through the captured
    // pointer.
    auto controller = EffectController(t.clip);
    const bool hasCue = !t.clip.cue.empty();
    const std::string firstFrame = engine::art::EffectFrame(t.clip.spriteBase.c_str(), 0);
    const std::string caption = t.caption;
    // Everything is captured by value because the recipe runs long after `t`, which may be a
    // temporary, has gone.
    engine::Templates::Register(t.templateName, [controller, hasCue, firstFrame, caption](engine::GameObject& g) {
        g.AddComponent<engine::SpriteRenderer>(firstFrame, kEffectSortingOrder);
        if (!caption.empty()) {
            // The word is a child of the effect, so it moves and scales with it, and it sorts one
            // step higher to stay in front.
            engine::GameObject* word = engine::GameObject::Create("Caption", g.scene());
            word->transform().SetParent(&g.transform(), false);
            word->AddComponent<engine::SpriteRenderer>(caption, kEffectSortingOrder + 1);
        }
        g.AddComponent<engine::Animator>(controller);
        // The chain burst's cue shows the chain number.
        if (hasCue) g.AddComponent<AnimationEvent>();
    });
}

}  // namespace

void RegisterEffectTemplates(EffectManager& manager) {
    namespace art = engine::art;
    // The order matters: the assignments below pick the names by index, so moving a row means
    // changing them too.
    const EffectTemplate blasts[] = {
        {"TouchEffect", Clip(AnimationKey::TOUCH, art::kTouchEffect, 0.3f, 0.5f, 1.1f)},
        {"HorizontalLineEffect", Clip(AnimationKey::HORIZONTAL_LINE, art::kHorizontalLineEffect, 0.45f, 0.8f, 1.05f)},
        {"VerticalLineEffect", Clip(AnimationKey::VERTICAL_LINE, art::kVerticalLineEffect, 0.45f, 0.8f, 1.05f)},
        {"Diagonal_R_BlockEffect", Clip(AnimationKey::DIAGONAL_R_BLOCK, art::kDiagonalREffect, 0.45f, 0.8f, 1.05f)},
        {"Diagonal_L_BlockEffect", Clip(AnimationKey::DIAGONAL_L_BLOCK, art::kDiagonalLEffect, 0.45f, 0.8f, 1.05f)},
        {"AroundBlockEffect", Clip(AnimationKey::AROUND_BLOCK, art::kAroundEffect, 0.45f, 0.5f, 1.2f)},
        {"AllDeleteEffect", Clip(AnimationKey::ALL_DELETE_EFFECT, art::kAllDeleteEffect, 1.0f, 0.3f, 1.2f),
         art::kAllDeleteCaption},
    };
    for (const auto& t : blasts) Register(t);
    manager.m_touchEffect = blasts[0].templateName;
    manager.m_horizontalLineEffect = blasts[1].templateName;
    manager.m_verticalLineEffect = blasts[2].templateName;
    manager.m_diagonal_R_BlockEffect = blasts[3].templateName;
    manager.m_diagonal_L_BlockEffect = blasts[4].templateName;
    manager.m_aroundBlockEffect = blasts[5].templateName;
    manager.m_allDeleteEffect = blasts[6].templateName;

    // Longer chains get a larger, longer burst; each shows the number a moment after it starts.
    for (int i = 0; i < EffectManager::COMBO_EFFECT_COUNT; ++i) {
        // Names count from 1 while the manager's array counts from 0, so "ComboEffect_1" lands in
        // slot 0, the one for the shortest chains.
        const std::string name = "ComboEffect_" + std::to_string(i + 1);
        const float step = static_cast<float>(i);
        // The first burst lasts 0.4 s and ends at scale 1.0; the fifth, with step 4, lasts 0.6 s
        // and ends at 1.6. The cue time is a fraction of the clip, so the number appears after
        // 0.08 s and 0.12 s respectively.
        const EffectClip clip = Clip(AnimationKey::COMBO_EFFECT, art::kComboEffect[i], 0.4f + 0.05f * step, 0.5f,
                                     1.0f + 0.15f * step, AnimationEvent::COMBO_TRIGGER, 0.2f);
        Register({name, clip});
        manager.m_comboEffects[static_cast<size_t>(i)] = name;
    }
}

}  // namespace bolubo

/*
 * Builds the animator controllers for the start banner, the danger effects and the game-over
 * banner. Each factory fills one clip with curves and sound cues, and Banner joins it to a hidden
 * rest state. Game code then only sets or clears a bool, and the transitions do the rest.
 */
#include "rules/round_animations.h"

#include <string>

#include "platform/assets/art_names.h"
#include "rules/animation_event.h"
#include "rules/animation_key.h"

namespace bolubo {
namespace {

constexpr const char* kIdle = "Idle";

engine::AnimState State(const std::string& name, float seconds, bool loop) {
    engine::AnimState s;
    s.name = name;
    s.length = seconds;
    s.loop = loop;
    return s;
}

engine::AnimTransition OnBool(const std::string& from, const std::string& to, const std::string& parameter, bool value) {
    engine::AnimTransition t;
    t.from = from;
    t.to = to;
    engine::Condition c;
    c.parameter = parameter;
    c.mode = value ? engine::ConditionMode::If : engine::ConditionMode::IfNot;
    t.conditions.push_back(c);
    return t;
}

engine::AnimParameter Bool(const std::string& name) {
    engine::AnimParameter p;
    p.name = name;
    p.type = engine::ParamType::Bool;
    return p;
}

// A banner: hidden at rest, one clip while its bool is set, back at rest when it clears.
std::shared_ptr<engine::AnimatorController> Banner(const char* name, engine::AnimState clip) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->defaultState = kIdle;
    // The bool carries the clip's own name, so one AnimationKey serves both to start the clip and
    // to ask whether it has finished.
    c->parameters.push_back(Bool(clip.name));
    engine::AnimState idle = State(kIdle, 1.0f, true);
    idle.curves.alpha = {{0.0f, 0.0f}};
    c->transitions.push_back(OnBool(kIdle, clip.name, clip.name, true));
    c->transitions.push_back(OnBool(clip.name, kIdle, clip.name, false));
    c->states.push_back(idle);
    // Moved last, because the lines above still read clip.name.
    c->states.push_back(std::move(clip));
    return c;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> GameStartBannerController() {
    engine::AnimState clip = State(AnimationKey::GAME_START, GAME_START_SECONDS, false);
    clip.curves.scaleY = {{0.0f, 0.2f}, {0.1f, 1.15f}, {0.18f, 1.0f}, {0.55f, 1.0f}, {0.62f, 1.3f}, {0.7f, 1.0f}, {1.0f, 1.0f}};
    // "GO!" is two thirds as wide as "READY?" on the same rectangle.
    clip.curves.scaleX = {{0.0f, 0.2f}, {0.1f, 1.15f}, {0.18f, 1.0f}, {0.599f, 1.0f}, {0.6f, 0.8f}, {0.62f, 0.87f},
                          {0.7f, 0.667f}, {1.0f, 0.667f}};
    // Alpha is back at 0 when the clip ends, so the banner has already faded out when
    // OpeningManager deactivates it.
    clip.curves.alpha = {{0.0f, 0.0f}, {0.08f, 1.0f}, {0.85f, 1.0f}, {1.0f, 0.0f}};
    // The picture changes at 0.6, where the width also drops from 1.0 to 0.8, so move both
    // together. From there the width is about two thirds of the height: at the peak, 1.3 x 0.667
    // gives 0.87.
    clip.curves.frames = {{0.0f, engine::art::kGameStartBanner}, {0.6f, engine::art::kGameStartGo}};
    // The cue goes with the AnimationEvent component that the round scene puts on the banner.
    clip.events.push_back({0.02f, AnimationEvent::PLAY_GAME_START_SE});
    return Banner("GameStartBanner", std::move(clip));
}

std::shared_ptr<const engine::AnimatorController> DangerEffectController() {
    engine::AnimState clip = State(AnimationKey::GAME_OVER_EFFECT, DANGER_EFFECT_SECONDS, false);
    clip.curves.alpha = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    return Banner("DangerEffect", std::move(clip));
}

std::shared_ptr<const engine::AnimatorController> GameOverController() {
    engine::AnimState clip = State(AnimationKey::GAME_OVER, GAME_OVER_SECONDS, false);
    // Both axes share one curve: the banner drops in at double size, dips to 0.9 and settles at
    // 1.0.
    clip.curves.scaleX = clip.curves.scaleY = {{0.0f, 2.0f}, {0.2f, 0.9f}, {0.3f, 1.0f}, {1.0f, 1.0f}};
    // Alpha stays at 1 to the end, so unlike the start banner this one remains visible while its
    // bool is set.
    clip.curves.alpha = {{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 1.0f}};
    clip.events.push_back({0.05f, AnimationEvent::PLAY_GAME_OVER_SE});
    return Banner("GameOver", std::move(clip));
}

}  // namespace bolubo

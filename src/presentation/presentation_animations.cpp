/*
 * Assembles the animation controllers for the chain read-out, the level-up banner and the one-shot
 * effects. Small helpers fill in states, transitions and parameters, and the three public
 * functions combine them into shared, read-only controllers. Curve and event times run from 0 to 1
 * over a clip, whatever its length in seconds. State names double as parameter names for the
 * read-outs, so the code that triggers them must use the same strings.
 */
#include "presentation/presentation_animations.h"

#include "platform/assets/art_names.h"
#include "presentation/score_manager.h"
#include "rules/animation_event.h"
#include "rules/animation_key.h"

namespace bolubo {

namespace {

engine::AnimState State(std::string name, float seconds, bool loop) {
    engine::AnimState s;
    s.name = std::move(name);
    s.length = seconds;
    s.loop = loop;
    return s;
}

// An empty `from` ties the transition to no particular source state; the chain read-out relies on
// this to go straight from one number to the next.
engine::AnimTransition On(std::string from, std::string to, const std::string& parameter, engine::ConditionMode mode) {
    engine::AnimTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    engine::Condition c;
    c.parameter = parameter;
    c.mode = mode;
    t.conditions.push_back(c);
    return t;
}

engine::AnimParameter Parameter(std::string name, engine::ParamType type) {
    engine::AnimParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

// At 0.5 s a clip, the number overshoots to 1.2 at 0.1 s, settles by 0.175 s and starts to fade at
// 0.375 s.
engine::AnimState ChainState(int chain) {
    engine::AnimState s = State(AnimationKey::COMBO + std::to_string(chain), CHAIN_READOUT_SECONDS, false);
    // Pop in, settle, then fade out before the next step's number.
    s.curves.scaleX = s.curves.scaleY = {{0.0f, 0.4f}, {0.2f, 1.2f}, {0.35f, 1.0f}, {1.0f, 1.0f}};
    s.curves.alpha = {{0.0f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
    // Only these chains get a vertical curve; without one, a longer chain stays at the height
    // where it was put.
    if (chain <= ScoreManager::MAX_CHAIN_COUNT) s.curves.offsetY = {{0.0f, 0.0f}, {1.0f, 0.6f}};
    return s;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> ChainReadoutController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "ChainReadout";
    c->defaultState = READOUT_IDLE;
    c->states.push_back(State(READOUT_IDLE, 1.0f, true));
    // No transition leads back to idle: a finished number rests on its last, fully transparent key
    // until another trigger arrives. Chains of 100 and up have no trigger here.
    for (int chain = 1; chain <= MAX_ANIMATED_CHAIN; ++chain) {
        engine::AnimState s = ChainState(chain);
        c->parameters.push_back(Parameter(s.name, engine::ParamType::Trigger));
        c->transitions.push_back(On("", s.name, s.name, engine::ConditionMode::If));
        // Moved last, because the parameter and the transition above still read the state's name.
        c->states.push_back(std::move(s));
    }
    return c;
}

std::shared_ptr<const engine::AnimatorController> LevelUpBannerController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "LevelUpBanner";
    c->defaultState = READOUT_IDLE;
    c->parameters.push_back(Parameter(AnimationKey::LEVEL_UP, engine::ParamType::Bool));

    engine::AnimState idle = State(READOUT_IDLE, 1.0f, true);
    // Nothing shows between level-ups.
    idle.curves.scaleX = idle.curves.scaleY = {{0.0f, 0.0f}};
    idle.curves.alpha = {{0.0f, 0.0f}};
    c->states.push_back(idle);

    // The clip does not loop and ends at alpha 0, so the banner is invisible after 1.6 s even if
    // the bool is still set.
    engine::AnimState banner = State(AnimationKey::LEVEL_UP, LEVEL_UP_BANNER_SECONDS, false);
    banner.curves.scaleX = banner.curves.scaleY = {{0.0f, 0.0f}, {0.12f, 1.15f}, {0.2f, 1.0f}, {1.0f, 1.0f}};
    banner.curves.alpha = {{0.0f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
    // Time 1.0 is the very end of the clip, so the cue comes when the banner has faded out.
    banner.events.push_back(engine::AnimationEventSpec{1.0f, AnimationEvent::LEVEL_UP_TRIGGER});
    c->states.push_back(banner);

    c->transitions.push_back(On(READOUT_IDLE, AnimationKey::LEVEL_UP, AnimationKey::LEVEL_UP, engine::ConditionMode::If));
    // Clearing the bool is what returns to idle; until then the banner state is not left and
    // cannot start again.
    c->transitions.push_back(On(AnimationKey::LEVEL_UP, READOUT_IDLE, AnimationKey::LEVEL_UP, engine::ConditionMode::IfNot));
    return c;
}

std::shared_ptr<const engine::AnimatorController> EffectController(const EffectClip& clip) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = clip.state;
    c->defaultState = clip.state;
    engine::AnimState s = State(clip.state, clip.seconds, false);
    s.curves.scaleX = s.curves.scaleY = {{0.0f, clip.startScale}, {1.0f, clip.endScale}};
    // Full strength for the first 60 percent, then a fade: a 0.45 s blast begins to fade at 0.27
    // s.
    s.curves.alpha = {{0.0f, 1.0f}, {0.6f, 1.0f}, {1.0f, 0.0f}};
    // Spaces the frames evenly: with four they start at 0, 0.25, 0.5 and 0.75, so the last one
    // also gets its quarter. The cast keeps the division from being done in integers, which would
    // put them all at 0.
    for (int f = 0; f < engine::art::kEffectFrames; ++f)
        s.curves.frames.emplace_back(static_cast<float>(f) / engine::art::kEffectFrames,
                                     engine::art::EffectFrame(clip.spriteBase.c_str(), f));
    if (!clip.cue.empty()) s.events.push_back({clip.cueTime, clip.cue});
    c->states.push_back(std::move(s));
    return c;
}

}  // namespace bolubo

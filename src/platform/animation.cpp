/*
 * Runs an animation state machine for one object and works out the look its clip gives. Setting a
 * controller resolves its names to slots and state pointers, shared through a cache, and enters
 * the default state. Each Advance takes at most one transition, moves the clock of the current
 * state, sends the clip events passed on the way to the object's components, and then marks the
 * pose as stale. The curves are sampled only when pose() is read. State pointers lead into the
 * controller, so the animator holds the controller for as long as it uses them.
 */
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

const AnimState* AnimatorController::FindState(const std::string& n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Component(EngineKind::Animator) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    pose();  // the pose stays as it was, worked out while its state still exists
    // The call above cleared the stale flag, so pose() returns the stored look without touching
    // this pointer until a state is entered. A controller whose default state does not exist
    // therefore keeps the last look, and Advance does nothing.
    poseState_ = nullptr;
    controller_ = std::move(controller);
    compiled_.reset();
    values_.clear();
    extra_.clear();
    current_ = nullptr;
    state_.clear();
    rescan_ = true;
    if (!controller_) return;
    compiled_ = CompiledFor(controller_);
    values_ = compiled_->defaults;
    if (const AnimState* s = controller_->FindState(controller_->defaultState)) Enter(*s, 0);
}

std::shared_ptr<const Animator::Compiled> Animator::CompiledFor(const std::shared_ptr<const AnimatorController>& controller) {
    // Controllers are shared by many animators (every poin of a colour); each is compiled once
    // while it lives. An entry whose controller has gone is never taken for a new one that
    // happens to get its address.
    struct Entry {
        // Weak, so the cache does not keep a controller alive. The compiled data holds raw
        // pointers to the controller's states and may be used only while that controller lives.
        std::weak_ptr<const AnimatorController> controller;
        std::shared_ptr<const Compiled> compiled;
    };
    static std::unordered_map<const AnimatorController*, Entry> cache;
    // Entries are swept when the cache reaches this size, and the limit then becomes twice what is
    // left, at least 64. With 50 survivors the next sweep comes at 100 entries, so a large live
    // set is not swept on each miss.
    static size_t pruneAt = 64;
    const AnimatorController* key = controller.get();
    if (auto it = cache.find(key); it != cache.end() && it->second.controller.lock() == controller) return it->second.compiled;

    auto c = std::make_shared<Compiled>();
    const auto& params = controller->parameters;
    auto slotOf = [&](const std::string& name) {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) return static_cast<int>(i);
        return -1;
    };
    c->defaults.assign(params.size(), 0.0f);
    // A name declared twice keeps its first slot and the last default.
    for (const auto& p : params) c->defaults[static_cast<size_t>(slotOf(p.name))] = p.defaultValue;
    const auto& states = controller->states;
    for (size_t i = 0; i < states.size(); ++i)
        for (size_t j = i + 1; j < states.size(); ++j)
            if (states[i].name == states[j].name) c->uniqueStateNames = false;
    for (const auto& t : controller->transitions) {
        c->exitTimes = c->exitTimes || t.hasExitTime;
        // Conditions of all transitions lie in one flat list, and each transition stores where its
        // own begin: with 2, 0 and 3 conditions the starts are 0, 2 and 2. An unknown target
        // becomes null, which Advance skips.
        c->transitions.push_back({t.from.empty() ? nullptr : controller->FindState(t.from), controller->FindState(t.to),
                                  c->conditions.size()});
        for (const auto& cond : t.conditions) {
            bool trigger = false;
            for (const auto& p : params)
                if (p.name == cond.parameter && p.type == ParamType::Trigger) trigger = true;
            c->conditions.push_back({slotOf(cond.parameter), trigger});
        }
    }

    if (cache.size() >= pruneAt) {
        std::erase_if(cache, [](const auto& kv) { return kv.second.controller.expired(); });
        pruneAt = std::max<size_t>(64, cache.size() * 2);
    }
    cache[key] = {controller, c};
    return c;
}

int Animator::SlotOf(const std::string& name) const {
    if (!controller_) return -1;
    const auto& params = controller_->parameters;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

// Hands out the storage for a write and requests a new transition scan, even if the value stays
// the same. Reads go through GetFloat, which neither requests a scan nor creates an entry.
float& Animator::Value(const std::string& name) {
    rescan_ = true;
    const int slot = SlotOf(name);
    if (slot >= 0) return values_[static_cast<size_t>(slot)];
    return extra_[name];
}

void Animator::SetBool(const std::string& name, bool v) { Value(name) = v ? 1.0f : 0.0f; }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }
void Animator::SetFloat(const std::string& name, float v) { Value(name) = v; }
float Animator::GetFloat(const std::string& name) const {
    const int slot = SlotOf(name);
    if (slot >= 0) return values_[static_cast<size_t>(slot)];
    auto it = extra_.find(name);
    return it == extra_.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& name) { Value(name) = 1.0f; }
void Animator::ResetTrigger(const std::string& name) { Value(name) = 0.0f; }

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller_) return;
    if (const AnimState* s = controller_->FindState(state)) Enter(*s, normalizedTime);
}

// The state must belong to the controller in use, since only its address is kept. Entering the
// current state again restarts it.
void Animator::Enter(const AnimState& s, float normalizedTime) {
    current_ = &s;
    state_ = s.name;
    // -1 stands for both no parameter and an undeclared one; Advance tells them apart by the name.
    speedSlot_ = s.speedParameter.empty() ? -1 : SlotOf(s.speedParameter);
    rescan_ = true;
    elapsed_ = static_cast<double>(normalizedTime) * s.length;
    UpdatePose();
}

float Animator::normalizedTime() const { return NormalizedTime(current_, elapsed_); }

float Animator::NormalizedTime(const AnimState* state, double elapsed) {
    // A state without length counts as finished, so an exit time of 1 is met at once.
    if (!state || state->length <= 0) return state ? 1.0f : 0.0f;
    double t = elapsed / state->length;
    // Sums of 1/60 s steps land a hair off whole numbers; snap them so 60 steps of a 1 s clip
    // are exactly 1.0.
    const double whole = std::round(t);
    if (std::abs(t - whole) < 1e-6) t = whole;
    return static_cast<float>(t);
}

float Animator::ConditionValue(const AnimTransition& t, size_t k, const CompiledCondition& c) const {
    if (c.slot >= 0) return values_[static_cast<size_t>(c.slot)];
    auto it = extra_.find(t.conditions[k].parameter);
    return it == extra_.end() ? 0.0f : it->second;
}

// All conditions must hold; an empty list passes. Greater and Less are strict, so a value equal to
// the threshold fails both.
bool Animator::ConditionsHold(const AnimTransition& t, const CompiledTransition& ct) const {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const auto& c = t.conditions[k];
        const float v = ConditionValue(t, k, compiled_->conditions[ct.firstCondition + k]);
        switch (c.mode) {
            case ConditionMode::If: if (v == 0) return false; break;
            case ConditionMode::IfNot: if (v != 0) return false; break;
            case ConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case ConditionMode::Less: if (!(v < c.threshold)) return false; break;
        }
    }
    // The time of a looping clip is not wrapped here: an exit time of 1 waits for the first cycle
    // and holds from then on.
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    return true;
}

void Animator::ConsumeTriggers(const AnimTransition& t, const CompiledTransition& ct) {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const CompiledCondition& c = compiled_->conditions[ct.firstCondition + k];
        if (c.trigger && c.slot >= 0) values_[static_cast<size_t>(c.slot)] = 0;
    }
}

// Whether the current state carries this name; compiled is the first state of that name.
bool Animator::IsCurrent(const std::string& name, const AnimState* compiled) const {
    return compiled_->uniqueStateNames ? compiled == current_ : name == state_;
}

void Animator::Advance(float dt) {
    if (!controller_ || !current_) return;
    // Transitions are taken before time moves, so a state entered this frame starts at 0.
    const auto& transitions = controller_->transitions;
    const auto& compiled = compiled_->transitions;
    // Without exit times the transitions depend only on the parameters and the state: while
    // neither changed, none of them fires.
    const bool scan = rescan_ || compiled_->exitTimes;
    // Cleared before the scan because Enter sets it again, so the new state's own transitions are
    // looked at in the next Advance.
    rescan_ = false;
    for (size_t i = 0; scan && i < transitions.size() && i < compiled.size(); ++i) {
        const AnimTransition& t = transitions[i];
        const CompiledTransition& ct = compiled[i];
        if (!t.from.empty() && !IsCurrent(t.from, ct.from)) continue;
        // A transition from any state does not restart its target while that is already current.
        if (t.from.empty() && IsCurrent(t.to, ct.to)) continue;
        if (!ConditionsHold(t, ct)) continue;
        if (!ct.to) continue;
        ConsumeTriggers(t, ct);
        Enter(*ct.to, 0);
        break;
    }
    // Only a clip's events need the time before the step.
    const float before = current_->events.empty() ? 0.0f : normalizedTime();
    // The factors multiply: 2 here, 0.5 on the state and a parameter of 3 give a rate of 3, so a
    // 1/60 s step adds 0.05 s. An undeclared parameter that was not set reads 0 and holds the clip
    // still.
    float rate = speed * current_->speed;
    if (!current_->speedParameter.empty())
        rate *= speedSlot_ >= 0 ? values_[static_cast<size_t>(speedSlot_)] : GetFloat(current_->speedParameter);
    elapsed_ += static_cast<double>(dt) * rate;
    if (!current_->events.empty()) {
        const float after = normalizedTime();
        const std::string stateAtStart = state_;
        for (const auto& e : current_->events) {
            // Each cycle of a looping clip fires its events once; a one-shot clip fires them once.
            const float lo = current_->loop ? before : std::min(before, 1.0f);
            // Once a one-shot clip is past its end the lower bound stays at 1, so an event at 1 is
            // not sent again.
            const float hi = current_->loop ? after : std::min(after, 1.0f + 1e-6f);
            // Tries the event in each cycle the step touches. A looping step from 0.9 to 1.2 with
            // an event at 0.1 tests 0.1, which is behind, then 1.1, which fires.
            for (float cycle = std::floor(lo); cycle <= std::floor(hi); cycle += 1.0f) {
                const float at = cycle + e.normalizedTime;
                // The lower bound is exclusive so that adjoining steps do not both send an event.
                // An event at 0 needs this exception when the clip starts.
                const bool firstStep = before == 0.0f && at == 0.0f;
                if ((at > lo || firstStep) && at <= hi) {
                    for (auto& c : gameObject().components()) c->OnAnimationEvent(e.name);
                    if (state_ != stateAtStart) return;  // an event switched the state
                }
                if (!current_->loop) break;
            }
        }
    }
    UpdatePose();
}

namespace {
// Interpolates linearly between keys, which must be in ascending time, and holds the end values
// outside them. Keys (0, 1) and (0.5, 2) give 1.5 at 0.25. Two keys at one time make a jump just
// after it.
float Sample(const std::vector<Keyframe>& keys, float t, float fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            const float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}
}  // namespace

// Records what to show without sampling. Advance calls it after the events, so a handler that
// reads pose() without switching the state gets the look from before the step.
void Animator::UpdatePose() {
    if (!current_) return;
    poseState_ = current_;
    poseElapsed_ = elapsed_;
    poseStale_ = true;
}

const AnimPose& Animator::pose() const {
    if (!poseStale_) return pose_;
    poseStale_ = false;
    const float normalized = NormalizedTime(poseState_, poseElapsed_);
    // A looping clip uses the fraction, so 2.25 samples at 0.25 and exactly 1 is the start again;
    // a one-shot clip rests on its last look.
    const float t = poseState_->loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0f);
    const ClipCurves& c = poseState_->curves;
    pose_.scale = {Sample(c.scaleX, t, 1), Sample(c.scaleY, t, 1)};
    pose_.offset = {Sample(c.offsetX, t, 0), Sample(c.offsetY, t, 0)};
    pose_.alpha = Sample(c.alpha, t, 1);
    pose_.rotation = Sample(c.rotation, t, 0);
    const std::string* frame = nullptr;
    // The last entry that has begun wins, so the list must ascend: with entries at 0 and 0.5, a
    // time of 0.7 shows the second. Before the first entry the frame is empty.
    for (const auto& [from, name] : c.frames)
        if (t >= from) frame = &name;
    if (!frame) pose_.frame.clear();
    else if (pose_.frame != *frame) pose_.frame = *frame;
    return pose_;
}

}  // namespace engine

#include "platform/animation.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AnimState* AnimatorController::FindState(const std::string& n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    current_ = nullptr;
    state_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) params_[p.name] = p.defaultValue;
    if (const AnimState* s = controller_->FindState(controller_->defaultState)) Enter(*s, 0);
}

void Animator::SetBool(const std::string& name, bool v) { params_[name] = v ? 1.0f : 0.0f; }
bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second != 0;
}
void Animator::SetFloat(const std::string& name, float v) { params_[name] = v; }
float Animator::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& name) { params_[name] = 1.0f; }
void Animator::ResetTrigger(const std::string& name) { params_[name] = 0.0f; }

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller_) return;
    if (const AnimState* s = controller_->FindState(state)) Enter(*s, normalizedTime);
}

void Animator::Enter(const AnimState& s, float normalizedTime) {
    current_ = &s;
    state_ = s.name;
    elapsed_ = static_cast<double>(normalizedTime) * s.length;
    UpdatePose();
}

float Animator::normalizedTime() const {
    if (!current_ || current_->length <= 0) return current_ ? 1.0f : 0.0f;
    double t = elapsed_ / current_->length;
    // Sums of 1/60 s steps land a hair off whole numbers; snap them so 60 steps of a 1 s clip
    // are exactly 1.0.
    const double whole = std::round(t);
    if (std::abs(t - whole) < 1e-6) t = whole;
    return static_cast<float>(t);
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = GetFloat(c.parameter);
        switch (c.mode) {
            case ConditionMode::If: if (v == 0) return false; break;
            case ConditionMode::IfNot: if (v != 0) return false; break;
            case ConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case ConditionMode::Less: if (!(v < c.threshold)) return false; break;
        }
    }
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    return true;
}

void Animator::ConsumeTriggers(const AnimTransition& t) {
    if (!controller_) return;
    for (const auto& c : t.conditions)
        for (const auto& p : controller_->parameters)
            if (p.name == c.parameter && p.type == ParamType::Trigger) params_[p.name] = 0;
}

void Animator::Advance(float dt) {
    if (!controller_ || !current_) return;
    // Transitions are taken before time moves, so a state entered this frame starts at 0.
    for (const auto& t : controller_->transitions) {
        if (!t.from.empty() && t.from != state_) continue;
        if (t.from.empty() && t.to == state_) continue;
        if (!ConditionsHold(t)) continue;
        const AnimState* next = controller_->FindState(t.to);
        if (!next) continue;
        ConsumeTriggers(t);
        Enter(*next, 0);
        break;
    }
    const float before = normalizedTime();
    float rate = speed * current_->speed;
    if (!current_->speedParameter.empty()) rate *= GetFloat(current_->speedParameter);
    elapsed_ += static_cast<double>(dt) * rate;
    const float after = normalizedTime();
    const std::string stateAtStart = state_;
    for (const auto& e : current_->events) {
        // Each cycle of a looping clip fires its events once; a one-shot clip fires them once.
        const float lo = current_->loop ? before : std::min(before, 1.0f);
        const float hi = current_->loop ? after : std::min(after, 1.0f + 1e-6f);
        for (float cycle = std::floor(lo); cycle <= std::floor(hi); cycle += 1.0f) {
            const float at = cycle + e.normalizedTime;
            const bool firstStep = before == 0.0f && at == 0.0f;
            if ((at > lo || firstStep) && at <= hi) {
                for (auto& c : gameObject().components()) c->OnAnimationEvent(e.name);
                if (state_ != stateAtStart) return;  // an event switched the state
            }
            if (!current_->loop) break;
        }
    }
    UpdatePose();
}

namespace {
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

void Animator::UpdatePose() {
    if (!current_) return;
    float t = normalizedTime();
    t = current_->loop ? t - std::floor(t) : std::min(t, 1.0f);
    const ClipCurves& c = current_->curves;
    pose_.scale = {Sample(c.scaleX, t, 1), Sample(c.scaleY, t, 1)};
    pose_.offset = {Sample(c.offsetX, t, 0), Sample(c.offsetY, t, 0)};
    pose_.alpha = Sample(c.alpha, t, 1);
    pose_.rotation = Sample(c.rotation, t, 0);
    pose_.frame.clear();
    for (const auto& [from, name] : c.frames)
        if (t >= from) pose_.frame = name;
}

}  // namespace engine

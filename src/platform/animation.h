#pragma once
// Animation state machines: parameters, states with clip length, transitions, events.
// The clips also drive the look (scale, offset, alpha, sprite frame), so the state timing the
// game waits on is the animation a player sees.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine {

struct Keyframe {
    float time;   // normalised time of the clip, 0..1
    float value;
};

// Curves of one clip; empty curves leave that property alone.
struct ClipCurves {
    std::vector<Keyframe> scaleX, scaleY, offsetX, offsetY, alpha, rotation;
    std::vector<std::pair<float, std::string>> frames;  // sprite name from a normalised time on
};

struct AnimationEventSpec {
    float normalizedTime;
    std::string name;  // delivered to Component::OnAnimationEvent of the object
};

struct AnimState {
    std::string name;
    float length = 1.0f;  // seconds of clip at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::string speedParameter;  // float parameter multiplied into the speed, if named
    std::vector<AnimationEventSpec> events;
    ClipCurves curves;
};

enum class ParamType { Bool, Float, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less };

struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time before which the transition waits
};

struct AnimParameter {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;
};

struct AnimatorController {
    std::string name;
    std::string defaultState;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    const AnimState* FindState(const std::string& n) const;
};

// The look that the current clip gives its object this frame.
struct AnimPose {
    Vec2 scale{1, 1};
    Vec2 offset{};
    float alpha = 1;
    float rotation = 0;
    std::string frame;  // empty: the renderer's own sprite
};

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void Play(const std::string& state, float normalizedTime = 0);
    float speed = 1.0f;

    const std::string& currentStateName() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    float normalizedTime() const;
    // Worked out when read: a run that draws nothing never asks for it.
    const AnimPose& pose() const;

private:
    friend struct AnimatorStep;
    void Advance(float dt);

    // The controller's names resolved once per controller, so that a frame compares no
    // strings: the value slot of each condition's parameter and the states at both ends of each
    // transition.
    struct CompiledCondition {
        int slot;      // into values_, or -1 for a name the controller does not declare
        bool trigger;  // declared as a trigger: consumed when its transition is taken
    };
    struct CompiledTransition {
        const AnimState* from;  // null: from any state (or a state that does not exist)
        const AnimState* to;
        size_t firstCondition;
    };
    struct Compiled {
        std::vector<float> defaults;  // by the controller's parameter order
        std::vector<CompiledTransition> transitions;
        std::vector<CompiledCondition> conditions;
        bool uniqueStateNames = true;
        bool exitTimes = false;  // some transition waits for the clip's time
    };
    static std::shared_ptr<const Compiled> CompiledFor(const std::shared_ptr<const AnimatorController>& controller);
    int SlotOf(const std::string& name) const;
    float& Value(const std::string& name);
    float ConditionValue(const AnimTransition& t, size_t k, const CompiledCondition& c) const;
    bool IsCurrent(const std::string& name, const AnimState* compiled) const;
    static float NormalizedTime(const AnimState* state, double elapsed);
    void Enter(const AnimState& s, float normalizedTime);
    bool ConditionsHold(const AnimTransition& t, const CompiledTransition& ct) const;
    void ConsumeTriggers(const AnimTransition& t, const CompiledTransition& ct);
    void UpdatePose();  // the pose is now that of the current state at its current time

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const Compiled> compiled_;
    std::vector<float> values_;                        // by the controller's parameter order
    std::map<std::string, float, std::less<>> extra_;  // values set under undeclared names
    std::string state_;
    const AnimState* current_ = nullptr;
    double elapsed_ = 0;  // seconds into the current state, scaled by speed
    int speedSlot_ = -1;  // the current state's speed parameter in values_, or -1
    // Parameters or the state changed since the transitions were last found not to fire.
    bool rescan_ = true;
    // What the pose was last set to show, and whether pose_ has been worked out from it yet.
    const AnimState* poseState_ = nullptr;
    double poseElapsed_ = 0;
    mutable bool poseStale_ = false;
    mutable AnimPose pose_;
};

}  // namespace engine

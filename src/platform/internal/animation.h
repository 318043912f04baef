#pragma once
// The engine's own side of animation.h: the animation phase of a step.
#include "platform/animation.h"

namespace engine {

struct AnimatorStep {
    // Moves the animator on by dt seconds: transitions, the pose, the clip's events.
    static void Advance(Animator& animator, float dt) { animator.Advance(dt); }
};

}  // namespace engine

#pragma once
// The engine's own side of physics.h: the physics phase of a step.
#include "platform/physics.h"

namespace engine {

// Syncs moved objects in, steps the simulation, writes dynamic bodies back, reports contacts.
void StepPhysics(float dt);
void ResetPhysics();

}  // namespace engine

#pragma once
// The twelve poin object templates: name, art, trigger circle, body and the animator whose
// states the rules wait on.
#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/engine.h"

namespace bolubo {

// Template name of a cell code 0..11 ("red_poin" ... "ads_poin"), or empty.
std::string PoinTemplateName(int code);
// The controller of one kind of poin: bools "Idle", "Walk", "Hold", "Attack", "Fall", "Remove"
// and float "WalkSpeed"; each bool leads to the state of the same name, with the priority
// Remove > Fall > Walk > Attack > Hold, and "Idle" when none is set. A special block's
// "Remove" clip calls its blast event. Null for a code outside 0..11.
std::shared_ptr<const engine::AnimatorController> PoinAnimatorController(int code);
// Gives a poin object the sprite and animations of another kind (an ads poin that has turned
// into an ojama poin).
void ApplyPoinLook(engine::GameObject& poin, int code);
// Registers all twelve templates (again, if they exist already).
void RegisterPoinTemplates();

}  // namespace bolubo

#pragma once
// The twelve poin object templates: name, art, trigger circle, body and the animator whose
// states the rules wait on.
#include <memory>
#include <string>

#include "platform/animation.h"

namespace bolubo {

// Template name of a cell code 0..11 ("red_poin" ... "ads_poin"), or empty.
std::string PoinTemplateName(int code);
// The controller shared by every poin: bools "Idle", "Walk", "Hold", "Attack", "Fall",
// "Remove", float "WalkSpeed"; each bool leads to the state of the same name.
std::shared_ptr<const engine::AnimatorController> PoinAnimatorController();
// Registers all twelve templates (again, if they exist already).
void RegisterPoinTemplates();

}  // namespace bolubo

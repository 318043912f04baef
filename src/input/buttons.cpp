/*
 * Writes one flag to each direct child's Button, so Enable also switches on buttons that were
 * individually off before.
 */
#include "input/buttons.h"

#include "platform/ui.h"

namespace bolubo {

void Buttons::Enable() { SetInteractable(true); }

void Buttons::Disable() { SetInteractable(false); }

void Buttons::SetInteractable(bool flg) {
    for (engine::Transform* child : transform().children())
        if (auto* button = child->gameObject().GetComponent<engine::Button>()) button->interactable = flg;
}

}  // namespace bolubo

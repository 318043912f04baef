/*
 * Finds the Button on its own object and swaps what a press does. The listener methods go through
 * FindButton, which looks again while Bt_Return is empty, so they work before Start.
 */
#include "shell/return_button.h"

namespace bolubo {

void ReturnButton::Awake() {
    SingletonComponent<ReturnButton>::Awake();
    FindButton();
}

void ReturnButton::Start() { FindButton(); }

engine::Button* ReturnButton::FindButton() {
    if (!Bt_Return) Bt_Return = gameObject().GetComponent<engine::Button>();
    return Bt_Return.get();
}

void ReturnButton::SetEvent(std::function<void()> action) {
    gameObject().SetActive(true);
    ReturnButtonSetListeners(std::move(action));
}

void ReturnButton::Eneble(bool flg) { gameObject().SetActive(flg); }

void ReturnButton::ReturnButtonSetListeners(std::function<void()> action) {
    engine::Button* button = FindButton();
    if (!button) return;
    // Cleared first so that actions do not pile up; an empty action leaves none.
    button->RemoveAllListeners();
    if (action) button->AddListener(std::move(action));
}

void ReturnButton::ReturnButtonRemoveAllListeners() {
    if (engine::Button* button = FindButton()) button->RemoveAllListeners();
}

}  // namespace bolubo

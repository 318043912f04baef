/*
 * Turns key presses, pad buttons and commands queued by on-screen buttons into moves of the pair
 * or of a single poin. In an aiming frame Drive takes one command, from the queue if it holds one
 * and otherwise from the key map, and passes it to the controller it was given. Pause takes its
 * own way through Update and does not depend on aiming. The queue is a single slot shared by the
 * whole program.
 */
#include "input/player_key_controller.h"

#include <utility>

#include "input/key_map.h"
#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "rules/game_manager.h"

namespace bolubo {

using engine::Input;
using engine::Key;
using engine::PadButton;

namespace {

// A second command queued before the next aiming frame replaces the first: ROTATE followed by
// MOVE_LEFT leaves MOVE_LEFT.
KEY_COMMAND& Queued() {
    static KEY_COMMAND queued = KEY_COMMAND::NONE;
    return queued;
}

bool IsDown(KEY_COMMAND command) {
    const KeyMap& map = KeyMap::Current();
    for (int i = 0; i < KeyMap::SLOTS; ++i) {
        // A slot may be empty, so the optional is tested before it is read.
        if (const auto key = map.KeyAt(command, i); key && Input::GetKeyDown(*key)) return true;
        if (const auto button = map.ButtonAt(command, i); button && Input::GetButtonDown(*button)) return true;
    }
    return false;
}

// The command of this aiming frame: a queued button press first, then the keys.
KEY_COMMAND TakeCommand() {
    // Reading empties the slot, or one press would repeat in each aiming frame.
    const KEY_COMMAND queued = std::exchange(Queued(), KEY_COMMAND::NONE);
    return queued != KEY_COMMAND::NONE ? queued : PlayerKeyController::ReadAimCommand();
}

}  // namespace

// A command with two keys gives two entries, one without a key gives none.
std::vector<KeyBinding> PlayerKeyController::KeyBindings() {
    std::vector<KeyBinding> out;
    for (KEY_COMMAND c : KeyMap::COMMANDS)
        for (int i = 0; i < KeyMap::SLOTS; ++i)
            if (const auto key = KeyMap::Current().KeyAt(c, i)) out.push_back({c, *key});
    return out;
}

std::vector<PadBinding> PlayerKeyController::PadBindings() {
    std::vector<PadBinding> out;
    for (KEY_COMMAND c : KeyMap::COMMANDS)
        for (int i = 0; i < KeyMap::SLOTS; ++i)
            if (const auto button = KeyMap::Current().ButtonAt(c, i)) out.push_back({c, *button});
    return out;
}

// The order of the list is the priority, and one command is returned per frame: with THROW and
// MOVE_LEFT pressed together, the throw wins.
KEY_COMMAND PlayerKeyController::ReadAimCommand() {
    for (KEY_COMMAND c : {KEY_COMMAND::THROW, KEY_COMMAND::MOVE_LEFT, KEY_COMMAND::MOVE_RIGHT, KEY_COMMAND::ROTATE,
                          KEY_COMMAND::SWAP})
        if (IsDown(c)) return c;
    return KEY_COMMAND::NONE;
}

bool PlayerKeyController::IsPausePressed() { return IsDown(KEY_COMMAND::PAUSE); }

void PlayerKeyController::QueueCommand(KEY_COMMAND command) { Queued() = command; }
void PlayerKeyController::ClearQueue() { Queued() = KEY_COMMAND::NONE; }

bool PlayerKeyController::Drive(PlayerController_Two& two) {
    switch (TakeCommand()) {
        case KEY_COMMAND::MOVE_LEFT: two.KeyMove(-1); return false;
        case KEY_COMMAND::MOVE_RIGHT: two.KeyMove(1); return false;
        case KEY_COMMAND::ROTATE: two.KeyRotate(); return false;
        case KEY_COMMAND::SWAP: two.KeySwap(); return false;
        // The one command whose result is passed on; the others return false, so aiming continues.
        case KEY_COMMAND::THROW: return two.KeyThrow();
        case KEY_COMMAND::PAUSE:
        case KEY_COMMAND::NONE: return false;
    }
    return false;
}

bool PlayerKeyController::Drive(PlayerController_One& one) {
    switch (TakeCommand()) {
        case KEY_COMMAND::MOVE_LEFT: one.KeyMove(-1); return false;
        case KEY_COMMAND::MOVE_RIGHT: one.KeyMove(1); return false;
        case KEY_COMMAND::SWAP: one.KeySwap(); return false;
        case KEY_COMMAND::THROW: return one.KeyThrow();
        case KEY_COMMAND::ROTATE:  // a single poin has nothing to turn
        case KEY_COMMAND::PAUSE:
        case KEY_COMMAND::NONE: return false;
    }
    return false;
}

void PlayerKeyController::Update() {
    if (!IsPausePressed()) return;
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // The key opens the pause panel and closes it again; the ads-poin decision, which also
    // pauses the loop, is left to its own dialog.
    if (!game->isPause()) game->OnPauseButton();
    else if (game->m_pausePanel && game->m_pausePanel->activeSelf()) game->OnReStartButton();
}

}  // namespace bolubo

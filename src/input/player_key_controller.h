#pragma once
// Keyboard and game-controller play on the desktop. The keys drive the same operations as the
// touches: one column sideways, a quarter turn, swap, throw, and pause. Touch and mouse play is
// untouched by it.
#include <vector>

#include "platform/input.h"
#include "rules/singleton_component.h"

namespace bolubo {

class PlayerController_One;
class PlayerController_Two;

enum class KEY_COMMAND { NONE, MOVE_LEFT, MOVE_RIGHT, ROTATE, SWAP, THROW, PAUSE };

struct KeyBinding {
    KEY_COMMAND command;
    engine::Key key;
};
struct PadBinding {
    KEY_COMMAND command;
    engine::PadButton button;
};

class PlayerKeyController : public SingletonComponent<PlayerKeyController> {
public:
    // The bindings of the current key map (see KeyMap), command by command.
    static std::vector<KeyBinding> KeyBindings();
    static std::vector<PadBinding> PadBindings();
    // The first aiming command whose key or button went down this frame (never PAUSE).
    static KEY_COMMAND ReadAimCommand();
    static bool IsPausePressed();
    // An on-screen button asks for a command; it runs in the next aiming frame, like a key.
    static void QueueCommand(KEY_COMMAND command);
    static void ClearQueue();

    // Called by the controllers in an aiming frame without a touch; true when a throw was
    // accepted (aiming ends).
    static bool Drive(PlayerController_Two& two);
    static bool Drive(PlayerController_One& one);

    // Pause works in every state of the round, so it is read here and not in the aiming step.
    void Update() override;
};

}  // namespace bolubo

#pragma once
// Esc on the desktop: closes the open dialog or pop-up, goes back from a menu, and on the title
// asks whether to quit the game. In a round the key stays the pause key (the round's own), except
// that it answers a dialog that holds the round paused.
#include "platform/engine.h"

namespace bolubo {

class EscapeKey : public engine::Component {
public:
    void Update() override;

    // What one press of Esc does now; true when it did something.
    static bool Handle();
};

}  // namespace bolubo

#pragma once
// Switches the buttons that are direct children of its object on and off together; bound to
// interface events (a panel opening or closing).
#include "platform/engine.h"

namespace bolubo {

class Buttons : public engine::Component {
public:
    void Enable();
    void Disable();

private:
    void SetInteractable(bool flg);
};

}  // namespace bolubo

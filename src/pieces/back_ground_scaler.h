#pragma once
// Stretches a backdrop picture over the whole screen when it starts. A plain component: each of
// the two backdrop pictures carries one.
#include "platform/engine.h"

namespace bolubo {

class BackGroundScaler : public engine::Component {
public:
    void Start() override;
    // The picture's rectangle becomes the screen's width and height in pixels.
    void FitToScreen();
};

}  // namespace bolubo

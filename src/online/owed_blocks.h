#pragma once
// Hands the special blocks bought in the shop to a round once it is in play, through the
// generator, as the ads poin's reward arrives (lives in the manager scene).
#include "platform/engine.h"

namespace bolubo {

class OwedBlocksGranter : public engine::Component {
public:
    void Update() override;
};

}  // namespace bolubo

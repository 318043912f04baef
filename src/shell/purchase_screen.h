#pragma once
// "10_Purchase": three consumable packs of special blocks, bought through the platform's store
// (platform/store.h). A pack's blocks are owed to the next round, which receives them as the ads
// poin's reward arrives: through the generator, once the round is in play.
#include "platform/engine.h"

namespace bolubo {

struct PurchasePack {
    const char* productId;
    int blocks;
    const char* price;
};
inline constexpr PurchasePack PURCHASE_PACKS[] = {
    {"bolubo.blocks.small", 3, "¥120"},
    {"bolubo.blocks.medium", 8, "¥250"},
    {"bolubo.blocks.large", 20, "¥500"},
};
// The save entry that holds the blocks owed to the next round.
inline constexpr const char* OWED_SPECIAL_BLOCKS_KEY = "OwedSpecialBlocks";

class PurchaseManager : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnPackButton(int index);

    engine::Ref<engine::GameObject> m_owedText;

private:
    void ShowOwed();
};

// The blocks owed to the next round (0 when none or the entry is damaged).
int OwedSpecialBlocks();

void RegisterPurchaseScreen();

}  // namespace bolubo

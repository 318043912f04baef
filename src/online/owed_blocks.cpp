#include "online/owed_blocks.h"

#include "pieces/poins_generator.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/purchase_screen.h"
#include "shell/save_data.h"

namespace bolubo {

void OwedBlocksGranter::Update() {
    GameManager* game = GameManager::TryInstance();
    if (!game || game->state() != GAME_STATE::PLAY) return;
    PoinsGenerator* generator = PoinsGenerator::TryInstance();
    if (!generator) return;
    const int owed = OwedSpecialBlocks();
    if (owed == 0) return;
    // Removed from the save first: a round that ends badly never hands the same blocks out twice.
    SaveData::Remove(OWED_SPECIAL_BLOCKS_KEY);
    if (!SaveData::Save()) return;
    generator->AddCreateSpecialBlockCount(owed);
}

}  // namespace bolubo

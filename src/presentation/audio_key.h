#pragma once
// Sound keys. Each key is also the name of the generated clip that plays for it.
#include <array>
#include <string>
#include <string_view>

namespace bolubo {

struct AudioKey {
    // Music
    static constexpr const char* MAIN_BGM = "MainBgm";
    static constexpr const char* TITLE_BGM = "TitleBgm";
    static constexpr const char* LAST_STAGE_BGM = "LastStageBgm_";  // + 1 (played once) or 2 (looping)

    // Effects
    static constexpr const char* CHAIN_SE = "ChainSE_";  // + 1 to 5
    static constexpr const char* GAMEOVER_SE = "GameOverSE";
    static constexpr const char* LEVELUP_SE = "LevelUpSE";
    static constexpr const char* SPECIALBLOCK_EXPLOSION_SE = "ExplosionSpecialBlockSE";
    static constexpr const char* SPECIALBLOCK_PUSH_SE = "PushSpecialBlockSE";
    static constexpr const char* POIN_HIT_SE = "PoinHitSE";
    static constexpr const char* POIN_THROW_SE = "PoinThrowSE";
    static constexpr const char* OPENING_SE = "OpeningSE";

    static constexpr int CHAIN_SE_COUNT = 5;
    static constexpr int LAST_STAGE_BGM_PARTS = 2;

    // Every clip the game plays, in the order the audio manager lists them.
    static constexpr std::array<const char*, 4> BGM_KEYS = {MAIN_BGM, TITLE_BGM, "LastStageBgm_1", "LastStageBgm_2"};
    static constexpr std::array<const char*, 12> SE_KEYS = {
        "ChainSE_1", "ChainSE_2", "ChainSE_3", "ChainSE_4", "ChainSE_5", GAMEOVER_SE, LEVELUP_SE,
        SPECIALBLOCK_EXPLOSION_SE, POIN_HIT_SE, POIN_THROW_SE, SPECIALBLOCK_PUSH_SE, OPENING_SE};

    // A numbered key: the prefix followed by the number in decimal ("ChainSE_" and 3 give "ChainSE_3").
    static std::string Numbered(std::string_view prefix, int number) {
        return std::string(prefix) + std::to_string(number);
    }
};

}  // namespace bolubo

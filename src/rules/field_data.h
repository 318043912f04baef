#pragma once
// The playing field: its size, geometry in world units, the three parallel grids and the cell
// codes. Row 0 is the top row; x grows to the right and y upward.
#include <cstdint>

#include "platform/engine.h"
#include "rules/grid.h"

namespace bolubo {

class FieldData {
public:
    enum POINS_COLOR : int32_t {
        RED = 0, BLUE = 1, GREEN = 2, YELLOW = 3, PURPLE = 4,
        OJAMA = 5,
        HORIZONTAL_LINE = 6, VERTICAL_LINE = 7, DIAGONAL_L = 8, DIAGONAL_R = 9, AROUND = 10,
        ADS = 11,
        DELETE = 50,
        NONE = 99,
    };
    static constexpr bool IsColor(int code) { return code >= RED && code <= PURPLE; }
    static constexpr bool IsSpecialBlock(int code) { return code >= HORIZONTAL_LINE && code <= AROUND; }

    // Object names of the poins; several rules identify a poin by its name.
    static constexpr const char* RED_POIN = "red_poin(Clone)";
    static constexpr const char* BLUE_POIN = "blue_poin(Clone)";
    static constexpr const char* GREEN_POIN = "green_poin(Clone)";
    static constexpr const char* YELLOW_POIN = "yellow_poin(Clone)";
    static constexpr const char* PURPLE_POIN = "purple_poin(Clone)";
    static constexpr const char* OJAMA_POIN = "ojama_poin(Clone)";
    static constexpr const char* HORIZONTAL_LINE_BLOCK = "horizontal_line_block(Clone)";
    static constexpr const char* VERTICAL_LINE_BLOCK = "vertical_line_block(Clone)";
    static constexpr const char* DIAGONAL_R_BLOCK = "Diagonal_R_Block(Clone)";
    static constexpr const char* DIAGONAL_L_BLOCK = "Diagonal_L_Block(Clone)";
    static constexpr const char* AROUND_BLOCK = "Around_Block(Clone)";
    static constexpr const char* ADS_POIN = "ads_poin(Clone)";
    // The object name of a cell code (codes 0..11), or null.
    static const char* PoinName(int code);
    // The cell code of a poin object's name, or NONE.
    static int CodeFromName(const std::string& name);

    static constexpr const char* PLAYER_POIN_TAG = "PlayerPoin";
    static constexpr const char* PLAYER_SUB_POIN_TAG = "PlayerSubPoin";
    static constexpr const char* STOCK_POIN_TAG = "StockPoin";
    static constexpr const char* ENEMY_POIN_TAG = "EnemyPoin";

    // Interface objects that a touch must miss before it counts as a throw.
    static constexpr const char* PAUSE_BUTTON = "PauseButton";
    static constexpr const char* CHANGE_POIN_BUTTON = "ChangePoinButton";
    static constexpr const char* ROTATION_POIN_BUTTON = "RotationPoinButton";
    static constexpr const char* SCORE_GUADE = "ScoreGuade";

    static constexpr int MAX_POINS = 12;
    static constexpr int CHAIN_VALUE = 4;
    static constexpr int MAX_OUT_POINS = 10;
    static constexpr int CREATE_POINT = 2;
    static constexpr int CREATE_VALUE = 3;
    static constexpr float MIN_DISTANCE = 0.001f;
    static constexpr float FIELD_DISTANCE_Y = 9.75f;
    static constexpr float JUDGMENT_LINE = 7.0f;
    static constexpr float MAX_RIGHT = 3.7f;
    static constexpr float MAX_LEFT = -3.7f;
    static constexpr float MAX_BOTTOM = -5.2f;
    static constexpr float MAX_DISTANCE = 1000.0f;
    static constexpr float DEF_BODER_LINE = 4.171536f;
    static constexpr int CHAIN_BONUS = 9;
    static constexpr int ALL_DELETE_CHAIN = 50;
    static constexpr int FIVE_COLOR_LEVEL = 39;
    static constexpr int MAX_STAGE = 5;
    static constexpr float CHANGE_SPEED_LINE_Y = -0.8f;
    static constexpr int DEF_FIELD_WIDTH = 8;
    static constexpr float DEF_POIN_INTERVAL_X = 0.8f;
    static constexpr float DEF_POIN_INTERVAL_Y = -0.75f;
    static constexpr float DEF_CREATE_POS_X = -2.8f;

    static inline int FIELD_HEIGHT = 40;
    static inline int FIELD_WIDTH = 9;
    // When set (not 0), the width the next round scene is built with (the developer panel).
    static inline int NEXT_FIELD_WIDTH = 0;
    static inline float POIN_INTERVAL_X = 0.8f;
    static inline float POIN_INTERVAL_Y = -0.75f;
    static inline int FLICK_HEIGHT = 17;
    static inline float POINS_SIZE = 1.0f;
    static inline float STOCK_POINS_SIZE = 0.5f;  // large enough to tell the next colours apart at a glance
    static inline float POINS_RADIUS = 0.35f;
    static inline int START_VALUE = 4;
    static inline int FIRST_CREATE_VALUE = 10;
    static inline float BORDER_LINE_Y = 4.171536f;
    static inline float PROBABILITY_LINE[3] = {2.0f, 0.0f, -1.5f};
    static inline float GAME_OVER_LINE_Y = -5.12f;

    using PoinRef = engine::Ref<engine::GameObject>;

    // The three grids. Every cell whose code is not NONE has its object in Poins(); clearing
    // only resets the code, so readers test the code before they touch the object.
    static Grid<int>& Field() { return m_field; }
    static Grid<PoinRef>& Poins() { return m_poins; }
    static Grid<engine::Vec2>& FieldPos() { return m_fieldPos; }
    static void SetField(Grid<int> g) { m_field = std::move(g); }
    static void SetPoins(Grid<PoinRef> g) { m_poins = std::move(g); }
    static void SetFieldPos(Grid<engine::Vec2> g) { m_fieldPos = std::move(g); }

    static engine::Vec2 FieldCreatePos() { return m_fieldCreatePos; }
    static engine::Vec2 CreateMyPoinPos() { return m_CreateMyPoinPos; }
    static void SetCreateMyPoinPos(engine::Vec2 p) { m_CreateMyPoinPos = p; }
    static engine::Vec2 CreateMySubPoinPos() { return m_CreateMySubPoinPos; }
    static void SetCreateMySubPoinPos(engine::Vec2 p) { m_CreateMySubPoinPos = p; }

    // Once per round, before the generator, the enemies and the controllers start.
    static void Begin();
    static void Initialize();
    static void ChangeFieldData();
    static engine::Vec3 ScreenToWorld(engine::Vec3 screenPos);

    // Whether y is a height the border line can stand at when a round begins: the start, or
    // moved down by up to three rows of some field width, as an earlier round leaves it.
    static bool IsBorderLineOfSomeRound(float y);

    // Back to the values the game starts with (tests, a fresh run).
    static void ResetStatics();

private:
    static inline Grid<int> m_field;
    static inline Grid<PoinRef> m_poins;
    static inline Grid<engine::Vec2> m_fieldPos;
    static inline engine::Vec2 m_CreateMyPoinPos{0.0f, -3.6f};
    static inline engine::Vec2 m_CreateMySubPoinPos{1.5f, -0.65f};
    static inline engine::Vec2 m_fieldCreatePos{-2.8f, 9.37f};
};

}  // namespace bolubo

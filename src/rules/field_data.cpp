/*
 * Sizes the field grids from FIELD_WIDTH and computes the world position of every cell. Initialize
 * runs ChangeFieldData first, because the slot positions need its spacing and column 0's x. The
 * results are shared state, so a new width needs another Initialize, which also empties the field.
 */
#include "rules/field_data.h"

#include <cmath>

#include "platform/camera.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

// Geometry by field width: first always-chaining row, rows of the first pattern, and the
// spacing step of column 0's x per column beyond the reference width.
struct WidthGeometry {
    int width;
    int startValue;
    int firstCreateValue;
    float columnZeroStep;
};
constexpr WidthGeometry kWidthTable[] = {
    {8, 4, 11, 0.0f},
    {9, 4, 12, -0.04f},
    {10, 5, 13, -0.04f},
    {11, 5, 14, -0.0335f},
    {12, 6, 15, -0.0335f},
};

// The index in this list is the poin's code, so the order must follow the code constants. A
// missing entry would leave a null pointer for CodeFromName to compare with.
constexpr const char* kPoinNames[FieldData::MAX_POINS] = {
    FieldData::RED_POIN,   FieldData::BLUE_POIN,           FieldData::GREEN_POIN,         FieldData::YELLOW_POIN,
    FieldData::PURPLE_POIN, FieldData::OJAMA_POIN,         FieldData::HORIZONTAL_LINE_BLOCK, FieldData::VERTICAL_LINE_BLOCK,
    FieldData::DIAGONAL_L_BLOCK, FieldData::DIAGONAL_R_BLOCK, FieldData::AROUND_BLOCK,      FieldData::ADS_POIN,
};

}  // namespace

const char* FieldData::PoinName(int code) { return code >= 0 && code < MAX_POINS ? kPoinNames[code] : nullptr; }

int FieldData::CodeFromName(const std::string& name) {
    for (int code = 0; code < MAX_POINS; ++code)
        if (name == kPoinNames[code]) return code;
    return NONE;
}

void FieldData::Begin() { Initialize(); }

void FieldData::ChangeFieldData() {
    m_field = Grid<int>(FIELD_HEIGHT, FIELD_WIDTH, NONE);
    m_poins = Grid<PoinRef>(FIELD_HEIGHT, FIELD_WIDTH);
    m_fieldPos = Grid<engine::Vec2>(FIELD_HEIGHT, FIELD_WIDTH);

    const float w = static_cast<float>(FIELD_WIDTH);
    POINS_SIZE = static_cast<float>(DEF_FIELD_WIDTH) / w;
    POIN_INTERVAL_X = (static_cast<float>(DEF_FIELD_WIDTH) / w) * DEF_POIN_INTERVAL_X;
    POIN_INTERVAL_Y = (static_cast<float>(DEF_FIELD_WIDTH) / w) * DEF_POIN_INTERVAL_Y;

    float x0 = DEF_CREATE_POS_X;
    // A width outside 8 to 12 matches no row: START_VALUE and FIRST_CREATE_VALUE keep their
    // previous values and column 0 stays at DEF_CREATE_POS_X.
    for (const auto& g : kWidthTable) {
        if (g.width != FIELD_WIDTH) continue;
        START_VALUE = g.startValue;
        FIRST_CREATE_VALUE = g.firstCreateValue;
        x0 = DEF_CREATE_POS_X + static_cast<float>(FIELD_WIDTH - DEF_FIELD_WIDTH) * g.columnZeroStep;
    }
    m_fieldCreatePos = {x0, m_fieldCreatePos.y};
}

void FieldData::Initialize() {
    ChangeFieldData();
    float best = MAX_DISTANCE;
    for (int r = 0; r < FIELD_HEIGHT; ++r) {
        for (int c = 0; c < FIELD_WIDTH; ++c) {
            m_field(r, c) = NONE;
            m_poins(r, c).reset();
            m_fieldPos(r, c) = {m_fieldCreatePos.x + POIN_INTERVAL_X * static_cast<float>(c),
                                m_fieldCreatePos.y + POIN_INTERVAL_Y * static_cast<float>(r)};
        }
        // Finds the row level with the throwing position. With a spacing of -0.75 and the
        // positions from ResetStatics, row 17 lies at -3.38, 0.22 from -3.6, and row 18 at -4.13,
        // 0.53 away, so FLICK_HEIGHT becomes 17.
        const float d = std::abs(m_CreateMyPoinPos.y - m_fieldPos(r, 0).y);
        if (d < best) {  // strictly smaller: ties keep the upper row
            best = d;
            FLICK_HEIGHT = r;
        }
    }
    POINS_RADIUS = GameData::InputType == INPUT_TYPE::TAP ? 0.35f : 0.4f;
}

engine::Vec3 FieldData::ScreenToWorld(engine::Vec3 screenPos) {
    return engine::Camera::main().ScreenToWorldPoint({screenPos.x, screenPos.y, 10.0f});
}

// Tests y against the default line moved by 0 to 3 row spacings, for each width in the table. The
// comparison is exact, so y must come from the same arithmetic as here.
bool FieldData::IsBorderLineOfSomeRound(float y) {
    for (const auto& g : kWidthTable) {
        const float interval = (static_cast<float>(DEF_FIELD_WIDTH) / static_cast<float>(g.width)) * DEF_POIN_INTERVAL_Y;
        for (int moves = 0; moves <= 3; ++moves)
            if (y == DEF_BODER_LINE + interval * static_cast<float>(moves)) return true;
    }
    return false;
}

// Leaves the grids empty, so Initialize must run before cells are used. It also replaces some of
// these values: at width 9, FIRST_CREATE_VALUE goes from 10 to 12, while BORDER_LINE_Y and
// PROBABILITY_LINE stay as set here.
void FieldData::ResetStatics() {
    FIELD_HEIGHT = 40;
    FIELD_WIDTH = 9;
    NEXT_FIELD_WIDTH = 0;
    POIN_INTERVAL_X = 0.8f;
    POIN_INTERVAL_Y = -0.75f;
    FLICK_HEIGHT = 17;
    POINS_SIZE = 1.0f;
    STOCK_POINS_SIZE = 0.5f;
    POINS_RADIUS = 0.35f;
    START_VALUE = 4;
    FIRST_CREATE_VALUE = 10;
    BORDER_LINE_Y = DEF_BODER_LINE;
    PROBABILITY_LINE[0] = 2.0f;
    PROBABILITY_LINE[1] = 0.0f;
    PROBABILITY_LINE[2] = -1.5f;
    GAME_OVER_LINE_Y = -5.12f;
    m_CreateMyPoinPos = {0.0f, -3.6f};
    m_CreateMySubPoinPos = {1.5f, -0.65f};
    m_fieldCreatePos = {-2.8f, 9.37f};
    m_field = {};
    m_poins = {};
    m_fieldPos = {};
}

}  // namespace bolubo

/*
 * Advances the enemy mass in two layers: the transforms glide a little each aiming frame, while
 * the rows of the Field and Poins grids shift only in a frame where IsMove finds nothing left to
 * glide. IUpdate first derives the speed mode from the poins' heights, then the time per row, and
 * IsMove turns that time into a velocity, so this order matters. Row 0 is the top, and world y
 * falls as the row index grows.
 */
#include "pieces/enemy_manager.h"

#include <algorithm>

#include "pieces/ads_poin.h"
#include "pieces/level_data.h"
#include "pieces/poins_generator.h"
#include "platform/animation.h"
#include "platform/render.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

constexpr int NONE = FieldData::NONE;

// The smaller of the two grids' sizes, so that one index is valid in both.
int Rows() { return std::min(FieldData::Field().rows(), FieldData::Poins().rows()); }
int Cols() { return std::min(FieldData::Field().cols(), FieldData::Poins().cols()); }
// Checked access: a slip past the grid's edge throws instead of reading stray memory.
bool Occupied(int row, int column) { return FieldData::Field().at(row, column) != NONE; }
engine::GameObject* PoinAt(int row, int column) { return FieldData::Poins().at(row, column).get(); }

// Seconds per row of the level's own speed, by mode; null for a mode without a table.
const std::array<float, LevelData::LEVELS>* SpeedTable(MODE_TYPE mode) {
    switch (mode) {
        case MODE_TYPE::SCORE_ATTACK: return &LevelData::SCORE_ATTACK_DEFALUT_SPEED;
        case MODE_TYPE::NORMAL: return &LevelData::DEFALUT_SPEED;
        case MODE_TYPE::EXPERT: return &LevelData::EXPERT_DEFALUT_SPEED;
    }
    return nullptr;
}

}  // namespace

EnemyManager::EnemyManager() : m_checkBorderFlg(static_cast<size_t>(std::max(FieldData::FIELD_WIDTH, 0)), 0) {
    m_moveSpeed = FieldData::POIN_INTERVAL_Y / m_moveTime;
}

bool EnemyManager::checkBorderFlg(int column) const {
    return column >= 0 && column < static_cast<int>(m_checkBorderFlg.size()) && m_checkBorderFlg[static_cast<size_t>(column)];
}

// The mode is not worked out again here: the speed follows the m_moveType that already stands,
// HIGH_SPEED on a new object.
void EnemyManager::Begin() {
    if (PoinsGenerator* generator = PoinsGenerator::Instance()) generator->Create_EnemyPoin();
    ChangeMoveSpeed();
}

void EnemyManager::IUpdate() {
    ChangeMoveType();
    ChangeMoveSpeed();
    CheckAdsPoin();
    // The grid has to stay still during a glide, because each target is the row below the cell the
    // poin still occupies.
    if (IsMove()) return;
    ShiftRows();
    PoinsGenerator* generator = PoinsGenerator::Instance();
    if (!generator) return;
    if (IsCreateEnemyPoin()) generator->Create_EnemyPoin();
    generator->CheckCreate();
}

void EnemyManager::InitCheckBorderFlg() { m_checkBorderFlg.assign(static_cast<size_t>(Cols()), 0); }

// A poin below CHANGE_SPEED_LINE_Y ends the scan at once, so m_checkBorderFlg then holds only what
// the cells before it had set.
void EnemyManager::ChangeMoveType() {
    InitCheckBorderFlg();
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (!Occupied(r, c)) continue;
            const engine::GameObject* poin = PoinAt(r, c);
            if (!poin) continue;
            const float y = poin->transform().position().y;
            // Close to the player the mass never races.
            if (y < FieldData::CHANGE_SPEED_LINE_Y) {
                m_moveType = MOVE_TYPE::DEFALUT_SPEED;
                return;
            }
            if (y < FieldData::BORDER_LINE_Y) m_checkBorderFlg[static_cast<size_t>(c)] = 1;
        }
    }
    // One column without a poin below the border line is enough for HIGH_SPEED, so an empty field
    // races too.
    const bool everyColumnBelow = std::all_of(m_checkBorderFlg.begin(), m_checkBorderFlg.end(), [](uint8_t f) { return f != 0; });
    m_moveType = everyColumnBelow ? MOVE_TYPE::DEFALUT_SPEED : MOVE_TYPE::HIGH_SPEED;
}

void EnemyManager::ChangeMoveSpeed() {
    if (m_moveType == MOVE_TYPE::HIGH_SPEED) {
        m_moveTime = HIGH_SPEED_MOVE_TIME;
        return;
    }
    // A mode without a table keeps the m_moveTime it had. Levels outside 0 to MAX_LEVEL use the
    // nearest end of the table.
    if (const auto* table = SpeedTable(GameData::ModeType)) {
        const int level = std::clamp(GameData::User().UserLevel, 0, LevelData::MAX_LEVEL);
        m_moveTime = (*table)[static_cast<size_t>(level)];
    }
}

void EnemyManager::CheckAdsPoin() {
    PoinsGenerator* generator = nullptr;
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (FieldData::Field()(r, c) != FieldData::ADS) continue;
            engine::GameObject* poin = PoinAt(r, c);
            AdsPoin* ads = poin ? poin->GetComponent<AdsPoin>() : nullptr;
            if (!ads || !ads->AddLifeTime(engine::Time::deltaTime())) continue;
            if (!generator) generator = PoinsGenerator::Instance();
            if (generator) generator->ChangeOjamaPoins(r, c);
        }
    }
}

// Moves only poins above an empty cell; those stacked on them are placed by SuccessorMove, which
// keeps the run evenly spaced.
bool EnemyManager::IsMove() {
    m_moveSpeed = FieldData::POIN_INTERVAL_Y / m_moveTime;
    const float step = m_moveSpeed * engine::Time::deltaTime();
    bool moved = false;
    // The bottom row has no row below it to glide into.
    for (int r = Rows() - 2; r >= 0; --r) {
        for (int c = 0; c < Cols(); ++c) {
            if (!Occupied(r, c) || Occupied(r + 1, c)) continue;
            engine::GameObject* poin = PoinAt(r, c);
            if (!poin) continue;
            const engine::Vec2 target = FieldData::FieldPos().at(r + 1, c);
            engine::Vec3 pos = poin->transform().position();
            // Being this close counts as arrived, which is what finally lets IsMove return false.
            // The distance includes x, so a poin at the right height but off to the side is still
            // snapped onto its target.
            if (engine::Vec2::Distance(pos.xy(), target) <= FieldData::MIN_DISTANCE) continue;
            pos.y += step;
            // Overshoot is cut off at the target: with target y 2.0, a step from 2.05 to 1.95 ends
            // at 2.0. This frame still reports movement, so the grid shift waits for a later one.
            if (pos.y <= target.y) pos = {target.x, target.y, 0};
            poin->transform().SetPosition(pos);
            SuccessorMove(r, c);
            moved = true;
        }
    }
    return moved;
}

void EnemyManager::SuccessorMove(int height, int width) {
    if (width < 0 || width >= Cols()) return;
    // Works upward because each poin is placed from the one below it, which must already be in its
    // new place: with rows 5, 4 and 3 filled, 4 is set from 5, then 3 from the new 4. A gap is
    // skipped and does not end the loop.
    for (int r = std::min(height, Rows() - 1); r >= 1; --r) {
        if (!Occupied(r, width) || !Occupied(r - 1, width)) continue;
        engine::GameObject* below = PoinAt(r, width);
        engine::GameObject* above = PoinAt(r - 1, width);
        if (below && above) above->transform().SetPosition(below->transform().position() + engine::Vec3(0, -FieldData::POIN_INTERVAL_Y, 0));
    }
}

// Going bottom up, each move frees the cell that the row above needs, so a whole run drops by
// exactly one row: with rows 2 and 3 filled and 4 empty, 3 goes to 4, then 2 to 3. Positions are
// left alone, since the glide has already brought the poins there; the sorting order follows the
// new row.
void EnemyManager::ShiftRows() {
    auto& field = FieldData::Field();
    auto& poins = FieldData::Poins();
    for (int r = Rows() - 1; r >= 1; --r) {
        for (int c = 0; c < Cols(); ++c) {
            if (Occupied(r, c) || !Occupied(r - 1, c)) continue;
            field(r, c) = field(r - 1, c);
            poins(r, c) = poins(r - 1, c);
            if (engine::GameObject* poin = poins(r, c).get())
                if (auto* sprite = poin->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = r;
            field(r - 1, c) = NONE;
            poins(r - 1, c).reset();
        }
    }
}

// A single empty cell in row CREATE_POINT is enough to ask for new rows; a grid too short to have
// that row never asks.
bool EnemyManager::IsCreateEnemyPoin() const {
    const int row = FieldData::CREATE_POINT;
    if (row >= Rows()) return false;
    for (int c = 0; c < Cols(); ++c)
        if (!Occupied(row, c)) return true;
    return false;
}

// Runs top down, the reverse of SuccessorMove: each lower poin is set from an upper one that is
// already final.
void EnemyManager::RevisePos() {
    // The bottom row has no row below it to line up.
    for (int r = 0; r + 1 < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (!Occupied(r, c) || !Occupied(r + 1, c)) continue;
            engine::GameObject* upper = PoinAt(r, c);
            engine::GameObject* lower = PoinAt(r + 1, c);
            if (upper && lower) lower->transform().SetPosition(upper->transform().position() + engine::Vec3(0, FieldData::POIN_INTERVAL_Y, 0));
        }
    }
}

void EnemyManager::ChangeWalkAniSpeed(float speed) {
    for (engine::GameObject* poin : engine::GameObject::FindGameObjectsWithTag(FieldData::ENEMY_POIN_TAG))
        if (auto* animator = poin->GetComponent<engine::Animator>()) animator->SetFloat(AnimationKey::POIN_WALK_SPEED, speed);
}

}  // namespace bolubo

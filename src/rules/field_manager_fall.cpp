// Loose poins rising into the mass after a clear, and the grid catching up with them.
#include <algorithm>

#include "platform/animation.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"

namespace bolubo {

void FieldManager::SetFallPose(engine::GameObject* poin, bool falling) {
    if (!poin) return;
    if (auto* animator = poin->GetComponentInChildren<engine::Animator>()) animator->SetBool(AnimationKey::POIN_FALL, falling);
}

// Linear ramp from MIN_FALL_SPD to MAX_FALL_SPD: halfway through m_maxMoveTime the speed is midway
// between them, and the min holds it at the maximum afterwards. It adds the frame time, so it
// should run once per frame.
void FieldManager::UpdateFallSpeed() {
    m_elapsedTime += engine::Time::deltaTime();
    const float ramp = std::min(1.0f, m_elapsedTime / m_maxMoveTime);
    m_moveSpeed = MIN_FALL_SPD + (MAX_FALL_SPD - MIN_FALL_SPD) * ramp;
}

// Called when a rise is over; otherwise the next one would start at the speed the last one
// reached.
void FieldManager::ResetFallSpeed() {
    m_elapsedTime = 0;
    m_moveSpeed = MIN_FALL_SPD;
}

void FieldManager::Fall() {
    if (GameData::InputType == INPUT_TYPE::FLICK) FallFlick();
    else FallTap();
}

// Moves only the objects. The grid keeps its old cells until the state is FALL, where FallTap
// shifts them.
void FieldManager::MoveFall() {
    if (TopMoveFallPoin_Tap()) return;
    ResetFallSpeed();
    m_state = STATE::FALL;
}

namespace {

// The first occupied row of the column from `from` down to the last row but one, or -1.
int TopPoinBelow(int from, int column) {
    // A start row past the limit skips the loop and gives -1, which happens when the gap lies near
    // the bottom of the field.
    const auto& field = FieldData::Field();
    for (int j = from; j <= field.rows() - 2; ++j)
        if (field.InBounds(j, column) && field(j, column) != FieldData::NONE) return j;
    return -1;
}

}  // namespace

// Returns null when nothing has to rise, and j and target are meaningful only for a non-null
// result. With row 3 filled, 4 and 5 empty and 6 filled, i = 3 gives j = 6. The target follows the
// upper poin's current position, not a fixed slot, and a poin within MIN_DISTANCE of it counts as
// arrived.
engine::GameObject* FieldManager::RisingPoin(int i, int c, int& j, engine::Vec3& target) const {
    // A gap under cell (i, c): the first poin below it rises to hang under the poin in (i, c).
    if (Code(i, c) == FieldData::NONE || Code(i + 1, c) != FieldData::NONE) return nullptr;
    const engine::GameObject* above = PoinAt(i, c);
    j = TopPoinBelow(i + 2, c);
    engine::GameObject* poin = j < 0 ? nullptr : PoinAt(j, c);
    if (!above || !poin) return nullptr;
    target = above->transform().position() + engine::Vec3{0, FieldData::POIN_INTERVAL_Y, 0};
    if (engine::Vec2::Distance(poin->transform().position().xy(), target.xy()) <= FieldData::MIN_DISTANCE) return nullptr;
    return poin;
}

// Returns true if a poin was moved in this call, even one that just reached its target. The state
// therefore changes on a later call, when RisingPoin finds no distance left to cover.
bool FieldManager::TopMoveFallPoin_Tap() {
    UpdateFallSpeed();
    bool moved = false;
    const float step = m_moveSpeed * engine::Time::deltaTime();
    for (int i = 0; i <= Rows() - 2; ++i) {
        for (int c = 0; c < Cols(); ++c) {
            int j = 0;
            engine::Vec3 target;
            engine::GameObject* poin = RisingPoin(i, c, j, target);
            if (!poin) continue;
            engine::Vec3 pos = poin->transform().position();
            SetFallPose(poin, true);
            pos.y += step;
            // Snapping to the target keeps a large frame step from pushing the poin into the one
            // above.
            poin->transform().SetPosition(pos.y >= target.y ? target : pos);
            SuccessorMoveFallPoin(j, c);
            moved = true;
        }
    }
    return moved;
}

float FieldManager::RowHeight(int row, int column) const {
    // The height of the row's poins that are not falling themselves, else the row's slot.
    for (int c = 0; c < Cols(); ++c) {
        // A falling poin is between two rows, so its height cannot stand for the row.
        if (Code(row, c) == FieldData::NONE || fallFlg(row, c)) continue;
        if (const engine::GameObject* poin = PoinAt(row, c)) return poin->transform().position().y;
    }
    const auto& slots = FieldData::FieldPos();
    return slots.InBounds(row, column) ? slots(row, column).y : 0.0f;
}

// Unlike the tap version, this returns true only while a poin is still between stops. Once all
// have stopped, FallFlick moves the grid up by one row and searches for chains, so groups can form
// at each row on the way.
bool FieldManager::TopMoveFallPoin_Flick() {
    EnsureFlagGrids();
    UpdateFallSpeed();
    bool onTheWay = false;
    const float step = m_moveSpeed * engine::Time::deltaTime();
    for (int i = 0; i <= Rows() - 2; ++i) {
        for (int c = 0; c < Cols(); ++c) {
            int j = 0;
            engine::Vec3 target;
            engine::GameObject* poin = RisingPoin(i, c, j, target);
            if (!poin) continue;
            engine::Vec3 pos = poin->transform().position();

            // Flagged so that RowHeight does not take this moving poin as the reference for its
            // row.
            m_fallFlg(j, c) = 1;
            // At most one row per rise: stop at the height of row j - 1.
            const float h = target.y;
            // With the gap at rows 4 and 5 and the poin in row 6, the target lies at row 4 but row
            // 5 is met first, so the poin stops there for this pass.
            const float r = RowHeight(j - 1, c);
            SetFallPose(poin, true);
            pos.y += step;
            if (h >= r && pos.y >= r) {
                pos.y = r;
                poin->transform().SetPosition(pos);
            } else if (h < r && pos.y >= h) {
                poin->transform().SetPosition(target);
            } else {
                poin->transform().SetPosition(pos);
                onTheWay = true;
            }
            SuccessorMoveFallPoin(j, c);
        }
    }
    return onTheWay;
}

// Hangs each poin under its upper neighbour, starting at the given row. Going downward matters: a
// poin is placed from a neighbour that has already moved, so the shift reaches the end of the run.
// A gap is stepped over, and pairs below it are aligned as well.
bool FieldManager::SuccessorMoveFallPoin(int height, int width) {
    EnsureFlagGrids();
    for (int h = std::max(height, 0); h <= Rows() - 2; ++h) {
        if (Code(h, width) == FieldData::NONE || Code(h + 1, width) == FieldData::NONE) continue;
        const engine::GameObject* upper = PoinAt(h, width);
        engine::GameObject* lower = PoinAt(h + 1, width);
        if (!upper || !lower) continue;
        m_fallFlg(h + 1, width) = 1;
        SetFallPose(lower, true);
        lower->transform().SetPosition(upper->transform().position() + engine::Vec3{0, FieldData::POIN_INTERVAL_Y, 0});
    }
    return true;
}

// Shifts cells by one row per call and reports whether it moved any. With rows 4 and 5 empty and 6
// and 7 filled, the first call leaves 5 and 6 filled and the second 4 and 5. Grids of different
// size are left untouched.
bool FieldManager::GridPass() {
    auto& field = FieldData::Field();
    auto& poins = FieldData::Poins();
    if (poins.rows() != field.rows() || poins.cols() != field.cols()) return false;
    bool moved = false;
    // Walking down moves a whole column segment up by one row; rows 0 and 1 are never filled.
    for (int i = 2; i <= Rows() - 2; ++i) {
        for (int c = 0; c < Cols(); ++c) {
            if (field(i, c) != FieldData::NONE || field(i + 1, c) == FieldData::NONE) continue;
            field(i, c) = field(i + 1, c);
            // Code and reference must move together, since the searches read the code and then
            // fetch the object from the same cell. The transform is not touched here.
            poins(i, c) = poins(i + 1, c);
            SetFallPose(poins(i, c).get(), false);
            field(i + 1, c) = FieldData::NONE;
            poins(i + 1, c).reset();
            moved = true;
        }
    }
    return moved;
}

// Stays in FALL for one row per call, and the chain search starts only after a pass that moved
// nothing.
void FieldManager::FallTap() {
    if (!GridPass()) m_state = STATE::CHECK_CHAIN;
}

void FieldManager::FallFlick() {
    if (TopMoveFallPoin_Flick()) return;
    // Must be set before CheckChain, which uses it to stay in this state for another pass instead
    // of ending the throw when no group is found.
    if (GridPass()) m_isFall = true;
    ResetFallSpeed();
    CheckChain();
    // The flags belong to the rise that just ended; left set, they would make RowHeight skip poins
    // now at rest.
    InitFallFlg();
}

void FieldManager::InitFallFlg() {
    EnsureFlagGrids();
    m_fallFlg.Fill(0);
}

}  // namespace bolubo

// The pair's geometry: which cell the sub poin takes, rotation and role swap, the layout of the
// pair and the stock for each animation, the movement limits, the guide lines and the hint.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "input/field_cells.h"
#include "input/player_controller_two.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace field_cells;

namespace {

constexpr int kSwappedMainOrder = 100, kSwappedSubOrder = 99;

bool IsVertical(POIN_ANGLE a) { return a == POIN_ANGLE::ANGLE_0 || a == POIN_ANGLE::ANGLE_180; }
// Guards the lookups in kAngleStep and kAxis. Both tables hold one entry per orientation in the
// enum's order, so ANGLE_MAX or a stray value must not reach them as an index.
bool IsValid(POIN_ANGLE a) { return Index(a) >= 0 && Index(a) < Index(POIN_ANGLE::ANGLE_MAX); }

// Cell steps (row, column) from one poin of the pair to the other, by orientation, seen from the
// main poin; the opposite step leads from the sub poin back to the main poin.
constexpr int kAngleStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

// The sub poin's local offset along its axis in hand, by orientation: sign and axis.
struct AxisOffset {
    bool onX;
    float sign;
};
constexpr AxisOffset kAxis[4] = {{false, 1}, {true, 1}, {false, -1}, {true, -1}};

constexpr float kHoldSubOffsetY = 0.75f, kHoldSubOffsetX = 0.8f;  // one row and one column at full scale
constexpr float kIdleSubOffset = 1.2f;
constexpr float kIdleStockMainShift = 0.15f;
constexpr float kIdleMainScale = 0.7f;  // times POINS_SIZE
constexpr float kHoldSubScale = 0.5f;

// Changes one axis and keeps the other, so a sub poin that turns from vertical to horizontal must
// lose its old offset first. TapRotation does that by putting it on the main poin.
void SetAlong(GameObject& g, AxisOffset axis, float value) {
    Vec3 p = g.transform().localPosition();
    (axis.onX ? p.x : p.y) = axis.sign * value;
    g.transform().SetLocalPosition(p);
}

}  // namespace

// Steps from the cell (m_height, m_width) to the partner's cell: forward from the main poin,
// reversed from the sub poin. Row 5, column 3 at ANGLE_90 gives {5, 4} or {5, 2}. An invalid angle
// or a cell outside the field gives {-1, -1}, which must be tested before it is used as an index.
std::pair<int, int> PlayerController_Two::GetAngleIndex(bool isMainPoin) {
    if (!IsValid(m_angle)) {
        engine::LogError("Error");
        return {-1, -1};
    }
    const int sign = isMainPoin ? 1 : -1;
    const int row = m_height + sign * kAngleStep[Index(m_angle)][0];
    const int column = m_width + sign * kAngleStep[Index(m_angle)][1];
    if (row < 0 || row >= FieldData::FIELD_HEIGHT || column < 0 || column >= FieldData::FIELD_WIDTH) {
        engine::LogError("Error");
        return {-1, -1};
    }
    return {row, column};
}

void PlayerController_Two::Rotation() {
    // Ending the hold clears m_playAnimation. Otherwise the next SetAnimation(POIN_HOLD, true)
    // would return early and leave the sub poin on the axis of the old angle.
    SetAnimation(AnimationKey::POIN_HOLD, false);
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: TapRotation(); break;
        case INPUT_TYPE::FLICK: FlickRotation(); break;
    }
}

void PlayerController_Two::TapRotation() {
    // A quarter turn that wraps: ANGLE_270 becomes (3 + 1) % 4 = 0. GetAnglePos below reads the
    // new value, so the angle has to change first.
    m_angle = static_cast<POIN_ANGLE>((Index(m_angle) + 1) % Index(POIN_ANGLE::ANGLE_MAX));
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    if (!main || !sub) return;
    // GetAnglePos hands back the position it was given, so the sub poin lands on the main poin;
    // the call also rearranges the stock pair. The next hold or idle layout spreads the pair along
    // the new axis.
    SetPosition2D(*sub, GetAnglePos(PositionOf(*main), true));
}

void PlayerController_Two::FlickRotation() {
    m_angle = m_angle == POIN_ANGLE::ANGLE_0 ? POIN_ANGLE::ANGLE_180 : POIN_ANGLE::ANGLE_0;
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    if (!main || !sub) return;
    // One row above or below at once: left on the main poin until the next drag, the sub poin
    // would hide under it and a press could find either.
    const float row = m_angle == POIN_ANGLE::ANGLE_0 ? -FieldData::POIN_INTERVAL_Y : FieldData::POIN_INTERVAL_Y;
    SetPosition2D(*sub, GetAnglePos(PositionOf(*main)) + Vec2{0, row});
}

void PlayerController_Two::TurnStockFrame(bool vertical) {
    if (GameObject* img = m_stockFrameImg.get()) img->transform().SetLocalRotation(vertical ? 0.0f : 90.0f);
    if (GameObject* label = m_stockNextImg.get()) {
        Vec3 p = label->transform().localPosition();
        p.y = vertical ? STOCK_LABEL_Y_VERTICAL : STOCK_LABEL_Y_HORIZONTAL;
        label->transform().SetLocalPosition(p);
    }
}

// Idle pose of the stock pair in local units. At ANGLE_90 the sub poin goes to x = 1.2 and the
// main poin to (-0.15, 0), which also wipes a shift left from another angle.
void PlayerController_Two::LayOutStockPair() {
    if (!IsValid(m_angle)) return;
    const AxisOffset axis = kAxis[Index(m_angle)];
    if (GameObject* stockSub = m_stockMyPoin[SUB].get()) SetAlong(*stockSub, axis, kIdleSubOffset);
    if (GameObject* stockMain = m_stockMyPoin[MAIN].get()) {
        Vec3 shift{};
        (axis.onX ? shift.x : shift.y) = -axis.sign * kIdleStockMainShift;
        stockMain->transform().SetLocalPosition(shift);
    }
}

// Returns pos unchanged for a valid angle. With isStockPoin set it also arranges the stock pair
// for m_angle and turns the frame, unless a stock poin is missing or the field is empty.
Vec2 PlayerController_Two::GetAnglePos(Vec2 pos, bool isStockPoin) {
    if (!IsValid(m_angle)) {
        engine::LogError("Error");
        return {};
    }
    if (!isStockPoin) return pos;
    GameObject* stockMain = m_stockMyPoin[MAIN].get();
    GameObject* stockSub = m_stockMyPoin[SUB].get();
    if (!stockMain || !stockSub || FieldData::FieldPos().rows() == 0) return pos;

    const float k = FieldData::STOCK_POINS_SIZE / FieldData::POINS_SIZE;
    const float sx = FieldData::POIN_INTERVAL_X * k;
    const float sy = FieldData::POIN_INTERVAL_Y * k;
    const float half = FieldData::POIN_INTERVAL_X * 0.5f;
    const Vec2 mainPos = PositionOf(*stockMain);
    const Vec2 subPos = PositionOf(*stockSub);
    bool turnFrame = true;
    switch (m_angle) {
        case POIN_ANGLE::ANGLE_0: SetPosition2D(*stockSub, mainPos + Vec2{0, -sy}); break;
        case POIN_ANGLE::ANGLE_180: SetPosition2D(*stockSub, mainPos + Vec2{0, sy}); break;
        case POIN_ANGLE::ANGLE_90:
            // The stock sub poin goes to the right of its main poin until pos is more than half a
            // column beyond the last column. Past that, the main poin moves to the left of the sub
            // poin instead, which gives the same orientation. With the last column at x = 3 and an
            // interval of 0.8, the change comes above 3.4.
            if (pos.x <= SlotPos(0, FieldData::FIELD_WIDTH - 1).x + half) {
                SetPosition2D(*stockSub, mainPos + Vec2{sx, 0});
            } else {
                SetPosition2D(*stockMain, subPos + Vec2{-sx, 0});
                turnFrame = false;
            }
            break;
        case POIN_ANGLE::ANGLE_270:
            if (pos.x >= SlotPos(0, 0).x - half) {
                SetPosition2D(*stockSub, mainPos + Vec2{-sx, 0});
            } else {
                SetPosition2D(*stockMain, subPos + Vec2{sx, 0});
                turnFrame = false;
            }
            break;
        case POIN_ANGLE::ANGLE_MAX: break;
    }
    if (turnFrame) {
        const bool vertical = IsVertical(m_angle);
        TurnStockFrame(vertical);
    } else if (GameObject* main = m_myPoin[MAIN].get()) {
        SetPosition2D(*main, pos);
    }
    return pos;
}

// The test goes by tag, so it stays right after a swap because TouchSubPoin exchanges the tags
// along with the array entries. A tap on no collider gives false.
bool PlayerController_Two::IsTouchSubPoin(Vec3 tap) {
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(ScreenToWorld(tap).xy());
    return hit && hit->gameObject().CompareTag(FieldData::PLAYER_SUB_POIN_TAG);
}

void PlayerController_Two::TouchSubPoin() {
    GameObject* oldMain = m_myPoin[MAIN].get();
    GameObject* oldSub = m_myPoin[SUB].get();
    if (!oldMain || !oldSub) return;
    // A sub poin that is still the main poin's child has to leave it before the old main poin is
    // hung under it, or a transform would become the child of its own child.
    oldSub->transform().SetParent(nullptr, true);
    // The three arrays share the MAIN and SUB indices and have to change together, or one poin's
    // animator and body would be driven as the other's.
    std::swap(m_myPoin[MAIN], m_myPoin[SUB]);
    std::swap(m_animator[MAIN], m_animator[SUB]);
    std::swap(m_rigidbody[MAIN], m_rigidbody[SUB]);
    GameObject* main = oldSub;
    GameObject* sub = oldMain;
    main->SetTag(FieldData::PLAYER_POIN_TAG);
    sub->SetTag(FieldData::PLAYER_SUB_POIN_TAG);
    SetSortingOrder(main, kSwappedMainOrder);
    SetSortingOrder(sub, kSwappedSubOrder);
    // Tap play leaves both poins in place and corrects the angle: ANGLE_90 becomes (1 + 2) % 4 =
    // 3, ANGLE_270. Flick play fixes the angle and moves the new sub poin to match it.
    if (GameData::InputType == INPUT_TYPE::TAP) {
        sub->transform().SetParent(&main->transform(), true);
        // Half a turn, so that the picture stays as it was.
        m_angle = static_cast<POIN_ANGLE>((Index(m_angle) + 2) % Index(POIN_ANGLE::ANGLE_MAX));
    } else {
        m_angle = POIN_ANGLE::ANGLE_180;
        SetPosition2D(*sub, PositionOf(*main) + Vec2{0, FieldData::POIN_INTERVAL_Y});
        sub->transform().SetParent(&main->transform(), true);
    }
}

void PlayerController_Two::SetAnimation(const std::string& str, bool flg) {
    // A repeated start of the same animation changes nothing. A call with flg false clears the
    // remembered name, so the next start lays out the pair again.
    if (flg && m_playAnimation == str) return;
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    if (flg && main && sub && IsValid(m_angle)) {
        const float size = FieldData::POINS_SIZE;
        const AxisOffset axis = kAxis[Index(m_angle)];
        if (str == AnimationKey::POIN_HOLD) {
            main->transform().SetLocalScale({size, size, 1});
            sub->transform().SetLocalScale({kHoldSubScale, kHoldSubScale, kHoldSubScale});
            SetAlong(*sub, axis, axis.onX ? kHoldSubOffsetX : kHoldSubOffsetY);
        } else if (str == AnimationKey::POIN_IDLE) {
            main->transform().SetLocalScale({kIdleMainScale * size, kIdleMainScale * size, 1});
            sub->transform().SetLocalScale({1, 1, 1});
            SetAlong(*sub, axis, kIdleSubOffset);
            LayOutStockPair();
        } else {
            main->transform().SetLocalScale({size, size, 1});
            sub->transform().SetLocalScale({1, 1, 1});
        }
    }
    if (flg) m_playAnimation = str;
    else m_playAnimation.clear();
    for (auto& animatorRef : m_animator)
        if (engine::Animator* animator = animatorRef.get()) animator->SetBool(str, flg);
}

bool PlayerController_Two::MovingLimit() {
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    if (!main || !sub || FieldData::FieldPos().rows() == 0) return true;
    const int last = FieldData::FIELD_WIDTH - 1;
    const float firstX = SlotPos(0, 0).x, lastX = SlotPos(0, last).x;
    const float launchY = FieldData::CreateMyPoinPos().y;
    const Vec2 mainPos = PositionOf(*main);
    const float subX = sub->transform().position().x;
    bool limited = true;
    // The cases with the sub poin on the wall side come first, because the main poin's own test
    // would let it into the outer column with the sub poin already outside. With 8 columns,
    // ANGLE_90 puts the main poin back in column 6 and leaves column 7 to the sub poin.
    if (m_angle == POIN_ANGLE::ANGLE_90 && subX > lastX) SetPosition2D(*main, {SlotPos(0, last - 1).x, launchY});
    else if (m_angle == POIN_ANGLE::ANGLE_270 && subX < firstX) SetPosition2D(*main, {SlotPos(0, 1).x, launchY});
    else if (mainPos.x > lastX) SetPosition2D(*main, {lastX, mainPos.y});
    else if (mainPos.x < firstX) SetPosition2D(*main, {firstX, mainPos.y});
    else limited = false;

    GameObject* frame = m_stockFrameUI.get();
    if (limited) {
        // The frame returns to where it stood at the last call without a correction, so it stops
        // together with the pair instead of drifting past it.
        if (frame) SetPosition2D(*frame, m_preStockFramePos);
        return false;
    }
    if (frame) m_preStockFramePos = PositionOf(*frame);
    return true;
}

void PlayerController_Two::StockFrameUIMoveLimit() {
    GameObject* frame = m_stockFrameUI.get();
    if (!frame || FieldData::FieldPos().rows() == 0) return;
    const float lastX = SlotPos(0, FieldData::FIELD_WIDTH - 1).x;
    if (frame->transform().position().x > lastX) SetPosition2D(*frame, {lastX, m_preStockFramePos.y});
}

void PlayerController_Two::SetFlickLineUI(bool flg) {
    // Both poins of a vertical pair share one column. Each line is set once: switching one on
    // and off again in the same call would change the scene for nothing.
    for (size_t i = 0; i < std::size(m_flickLineUI); ++i)
        if (GameObject* line = m_flickLineUI[i].get()) line->SetActive(flg && !(i == 1 && IsVertical(m_angle)));
}

void PlayerController_Two::MoveFlickLineUI() {
    if (FieldData::FieldPos().rows() == 0) return;
    for (int i = 0; i < 2; ++i) {
        GameObject* line = m_flickLineUI[i].get();
        GameObject* poin = m_myPoin[i].get();
        if (!line || !poin) continue;
        const int column = NearestColumn(poin->transform().position().x, 0);
        line->transform().SetPosition({SlotPos(0, column).x, 1, 0});
    }
}

void PlayerController_Two::InputEnd() {
    if (GameObject* hint = m_flickInstructionsUI.get()) hint->SetActive(false);
}

// ---- desktop keys

void PlayerController_Two::KeyMove(int columns) {
    GameObject* main = m_myPoin[MAIN].get();
    if (!main || FieldData::FieldPos().rows() == 0) return;
    // A horizontal pair keeps both poins inside the outer columns.
    const int lowest = m_angle == POIN_ANGLE::ANGLE_270 ? 1 : 0;
    const int highest = FieldData::FIELD_WIDTH - (m_angle == POIN_ANGLE::ANGLE_90 ? 2 : 1);
    // Counts from the nearest column, so a pair standing between two columns is snapped as well.
    // With 8 columns and ANGLE_90, highest is 8 - 2 = 6, and a step right from column 6 is clamped
    // back to 6.
    const int column = std::clamp(NearestColumn(main->transform().position().x, 0) + columns, lowest, highest);
    SetPosition2D(*main, {SlotPos(0, column).x, FieldData::CreateMyPoinPos().y});
    if (GameObject* frame = m_stockFrameUI.get()) SetPosition2D(*frame, PositionOf(*main) + m_offset);
    SetFlickLineUI(true);
}

void PlayerController_Two::KeyRotate() {
    Rotation();
    // A turn to horizontal needs the second line, so the lines are set again for the new angle.
    // The first line does not depend on the angle and therefore tells whether lines are showing.
    SetFlickLineUI(m_flickLineUI[0] && m_flickLineUI[0]->activeSelf());
}

void PlayerController_Two::KeySwap() { TouchSubPoin(); }

bool PlayerController_Two::KeyThrow() {
    if (!m_myPoin[MAIN] || !m_myPoin[SUB]) return false;
    // Picked up as a drag would, so the pair flies in the same shape as a swiped one.
    SetAnimation(AnimationKey::POIN_HOLD, true);
    m_state = STATE::FLICK;
    // FLICK is set before this call, and any other state after it means the throw was refused, so
    // the caller goes on aiming.
    CheckDir();
    if (m_state != STATE::FLICK) return false;
    m_prePoinsPos = PositionOf(*m_myPoin[MAIN]);
    SetFlickLineUI(true);
    return true;
}

}  // namespace bolubo

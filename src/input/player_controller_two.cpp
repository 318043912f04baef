// The pair controller: bringing pairs into hand, aiming, and the tap throw. The flick flight and
// landing are in player_controller_two_flick.cpp; the pair's geometry, rotation and limits in
// player_controller_two_layout.cpp.
#include "input/player_controller_two.h"

#include <algorithm>

#include "input/pointer_checks.h"
#include "input/field_cells.h"
#include "input/player_key_controller.h"
#include "pieces/poins_generator.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"

namespace bolubo {

using engine::GameObject;
using engine::Input;
using engine::Vec2;
using engine::Vec3;
using namespace field_cells;

namespace {


// Sprite sorting orders: the pair in hand over its stock.
constexpr int kMainOrder = 102, kSubOrder = 101, kStockMainOrder = 100, kStockSubOrder = 99;

void PlaySE(const char* key) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySE(key);
}

using BlockHandler = void (FieldManager::*)(Vec3);
// One row ties the object name of a special block to the FieldManager method that runs when it is
// pressed, and tells whether the touch effect plays and on which side of that call.
struct FieldTouch {
    const char* name;
    BlockHandler handler;
    bool effectFirst;  // the touch effect plays before the handler
    bool effect;
};
// IsTouchSpecialBlock scans the rows from the top and stops at the first equal name. The line and
// diagonal blocks play the effect before their handler and the around block after it; ADS_POIN
// plays none.
constexpr FieldTouch kFieldTouches[] = {
    {FieldData::VERTICAL_LINE_BLOCK, &FieldManager::OnVerticalLineBlock, true, true},
    {FieldData::HORIZONTAL_LINE_BLOCK, &FieldManager::OnHorizontalLineBlock, true, true},
    {FieldData::DIAGONAL_L_BLOCK, &FieldManager::OnDiagonal_L_Block, true, true},
    {FieldData::DIAGONAL_R_BLOCK, &FieldManager::OnDiagonal_R_Block, true, true},
    {FieldData::AROUND_BLOCK, &FieldManager::OnAroundBlock, false, true},
    {FieldData::ADS_POIN, &FieldManager::OnAdsPoin, false, false},
};

}  // namespace

// Sets the values the first deal depends on: the orientation of new pairs, and m_prePoinsPos,
// where SetStock puts a waiting pair that comes into hand.
void PlayerController_Two::Begin() {
    m_angle = GameData::InputType == INPUT_TYPE::TAP ? POIN_ANGLE::ANGLE_0 : POIN_ANGLE::ANGLE_180;
    m_prePoinsPos = FieldData::CreateMyPoinPos();
}

// Clears the state of the last throw and deals the next pair. The end of a throw must empty
// m_myPoin, as MoveTap and HitPoins do, or the early return keeps the old pair and its state.
// m_angle and m_prePoinsPos are left alone, so orientation and position carry over to the next
// pair.
void PlayerController_Two::Initialize() {
    if (m_myPoin[MAIN]) return;  // an interrupted throw keeps its pair
    m_hitObject.reset();
    m_touchStartPos = m_preTouchStartPos = m_touchEndPos = m_targetPos = m_startPos = m_offset = {};
    m_state = STATE::NONE;
    m_height = m_width = 0;
    m_moveTime = m_elapsedTime = m_doubleTapTime = m_singleTapTime = 0;
    m_isTouch = m_isDoubleTapStart = m_isSingleTapStart = m_isHit = m_isMainPoinMove = m_isRotation = false;
    m_hitTag.clear();
    m_playAnimation.clear();
    for (auto& lineRef : m_flickLineUI) {
        GameObject* line = lineRef.get();
        if (!line) continue;
        const Vec3 p = line->transform().position();
        // Slot (0, 0) is asked for only once the field positions have rows; until then the line
        // keeps its x.
        if (FieldData::FieldPos().rows() > 0) line->transform().SetPosition({SlotPos(0, 0).x, p.y, p.z});
        const Vec3 s = line->transform().localScale();
        line->transform().SetLocalScale({FieldData::POINS_SIZE, s.y, s.z});
        line->SetActive(false);
    }
    if (GameObject* hint = m_flickInstructionsUI.get()) hint->SetActive(false);
    if (GameObject* frame = m_stockFrameUI.get()) frame->SetActive(true);
    SetMyPoins();
}

// Moves the waiting pair into hand and creates a new one to wait. The order matters: SetStock
// first readies the stock, then its refs are copied to the hand, and only then are they
// overwritten. On the first call SetStock has to create a pair as well, so two pairs are made.
void PlayerController_Two::SetMyPoins() {
    auto* generator = PoinsGenerator::Instance();
    if (!generator) return;
    // HitPoins may have stepped the angle while placing the last pair, so flick input starts again
    // from the same orientation each time.
    if (GameData::InputType == INPUT_TYPE::FLICK) m_angle = POIN_ANGLE::ANGLE_180;
    const bool vertical = m_angle == POIN_ANGLE::ANGLE_0 || m_angle == POIN_ANGLE::ANGLE_180;
    TurnStockFrame(vertical);
    SetStock();
    for (int i = 0; i < 2; ++i) m_myPoin[i] = m_stockMyPoin[i];
    const auto stock = generator->Create_MyPoins(m_angle);
    for (int i = 0; i < 2; ++i) m_stockMyPoin[i] = stock[static_cast<size_t>(i)];

    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    GameObject* stockMain = m_stockMyPoin[MAIN].get();
    GameObject* stockSub = m_stockMyPoin[SUB].get();
    if (!main || !sub || !stockMain || !stockSub) return;

    SetSortingOrder(main, kMainOrder);
    SetSortingOrder(sub, kSubOrder);
    SetSortingOrder(stockMain, kStockMainOrder);
    SetSortingOrder(stockSub, kStockSubOrder);
    for (int i = 0; i < 2; ++i) {
        GameObject* poin = m_myPoin[i].get();
        m_animator[i] = poin->GetComponent<engine::Animator>();
        // FlickDir, MoveFlick and HitPoins use these cached bodies, so they must be refreshed with
        // each new pair.
        m_rigidbody[i] = poin->GetComponent<engine::Rigidbody2D>();
        if (auto* circle = poin->GetComponent<engine::CircleCollider2D>()) {
            circle->isTrigger = true;
            circle->SetEnabled(true);
        }
        poin->SetActive(true);
    }
    stockMain->SetTag(FieldData::STOCK_POIN_TAG);
    stockSub->SetTag(FieldData::STOCK_POIN_TAG);

    // The sub poin is joined before the main poin is scaled, so one scale shrinks both.
    stockSub->transform().SetParent(&stockMain->transform(), true);
    stockMain->transform().SetLocalScale({FieldData::STOCK_POINS_SIZE, FieldData::STOCK_POINS_SIZE, 1});
    const Vec2 stockPos = PositionOf(*main) + FieldData::CreateMySubPoinPos();
    SetPosition2D(*stockMain, stockPos);
    if (GameObject* frame = m_stockFrameUI.get()) {
        SetPosition2D(*frame, stockPos);
        // As a child of the frame, the waiting pair follows wherever the frame is moved.
        stockMain->transform().SetParent(&frame->transform(), true);
    }

    // Nothing lays a flick-input pair out before it is dragged; it would stand as one poin, and
    // a press on it would find either poin. The sub poin hangs below, as it flies; the waiting
    // pair shows both of its poins.
    if (GameData::InputType == INPUT_TYPE::FLICK) {
        SetPosition2D(*sub, PositionOf(*main) + Vec2{0, FieldData::POIN_INTERVAL_Y});
        LayOutStockPair();
    }
    // This comes after the flick placement above; from here on, moving the main poin carries the
    // sub poin along.
    sub->transform().SetParent(&main->transform(), true);
    main->SetTag(FieldData::PLAYER_POIN_TAG);
    sub->SetTag(FieldData::PLAYER_SUB_POIN_TAG);
    const Vec2 framePos = m_stockFrameUI ? PositionOf(*m_stockFrameUI) : stockPos;
    // PressingMouse adds this distance to the main poin's position, so that the frame keeps its
    // place beside the dragged pair.
    m_offset = framePos - PositionOf(*main);
}

// Makes the stock ready to be taken into hand. With no complete pair waiting it creates one and
// leaves it where the generator put it; otherwise it brings the waiting pair to m_prePoinsPos at
// full size.
void PlayerController_Two::SetStock() {
    if (!m_stockMyPoin[MAIN] || !m_stockMyPoin[SUB]) {
        auto* generator = PoinsGenerator::Instance();
        if (!generator) return;
        const auto pair = generator->Create_MyPoins(m_angle);
        for (int i = 0; i < 2; ++i) m_stockMyPoin[i] = pair[static_cast<size_t>(i)];
        return;
    }
    GameObject* stockMain = m_stockMyPoin[MAIN].get();
    // The pair must leave the frame before it is scaled, because a local scale counts relative to
    // the parent.
    stockMain->transform().SetParent(nullptr, true);
    stockMain->transform().SetLocalScale({FieldData::POINS_SIZE, FieldData::POINS_SIZE, 1});
    SetPosition2D(*stockMain, m_prePoinsPos);
    SetPosition2D(*m_stockMyPoin[SUB], GetAnglePos(m_prePoinsPos));
}

// Runs one frame of aiming. True means aiming goes on; false means a throw was accepted and Move
// takes over.
bool PlayerController_Two::IUpdate() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: return Tap();
        case INPUT_TYPE::FLICK: return Flick();
    }
    return true;
}

// Runs one frame of flight. True means the pair is still moving; false means the throw is over and
// the hand has been emptied.
bool PlayerController_Two::Move() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: return MoveTap();
        case INPUT_TYPE::FLICK: return MoveFlick();
    }
    return true;
}

// One frame of tap aiming. A press picks what the touch may do, holding drags the pair sideways,
// and a release either throws it or, after a short tap on the main poin's column, rotates it. Keys
// are read only while no touch is active.
bool PlayerController_Two::Tap() {
    GameObject* main = m_myPoin[MAIN].get();
    if (!main) return true;
    const Vec3 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown()) {
        m_isTouch = IsCanTouch();
        if (m_isTouch) {
            if (IsTouchSubPoin(pointer)) {
                TouchSubPoin();
                return true;
            }
            // A tap rotates only if it began within half a column spacing of the main poin, to
            // either side; a press further away just drags the pair.
            m_isRotation = std::abs(ScreenToWorld(pointer).x - main->transform().position().x) <=
                           FieldData::POIN_INTERVAL_X * 0.5f;
        }
    }
    if (m_isTouch) {
        if (GameObject* hint = m_flickInstructionsUI.get()) hint->SetActive(false);
        if (Input::GetMouseButton()) PressingMouse();
        if (Input::GetMouseButtonUp()) {
            // The end point borrows the x of the last held point, so the throw direction has no
            // sideways part.
            m_touchEndPos = {m_touchStartPos.x, pointer.y};
            GetFlickDirection();
            ChangeFlickState();
            SetFlickLineUI(false);
            m_isTouch = false;
        }
        // TapDir sets the state back to NONE when it refuses a throw, so FLICK at this point means
        // the throw was accepted.
        if (m_state == STATE::FLICK) {
            // SetStock puts the next pair here, so it comes into hand in the column the last one
            // was thrown from.
            m_prePoinsPos = PositionOf(*m_myPoin[MAIN]);
            SetFlickLineUI(true);
            return false;
        }
        // IsSingleTouch has to stay on the left: it keeps its own timer and must run in each
        // touched frame, even when m_isRotation is false.
        if (IsSingleTouch() && m_isRotation) {
            Rotation();
            m_isTouch = false;
            return true;
        }
    } else {
        if (PlayerKeyController::Drive(*this)) return false;
        // The keys can swap the two poins, so the main poin is fetched again before the hint is
        // placed by it.
        main = m_myPoin[MAIN].get();
        if (GameObject* hint = m_flickInstructionsUI.get()) {
            hint->SetActive(true);
            hint->transform().SetLocalPosition(main->transform().localPosition() + Vec3{0.25f, 0.65f, 0});
        }
        SetAnimation(AnimationKey::POIN_IDLE, true);
    }
    MovingLimit();
    StockFrameUIMoveLimit();
    MoveFlickLineUI();
    return true;
}

// Keeps the last two held pointer positions, which GetFlickDirection compares after the release,
// and drags the pair along x only. With a limit of 20, a move from y 300 to 325 leaves the pair
// where it is, while one to 315 lets it follow.
void PlayerController_Two::PressingMouse() {
    m_preTouchStartPos = m_touchStartPos;
    m_touchStartPos = Input::mousePosition().xy();
    // In a frame in which the finger moved up this fast the pair does not follow.
    if (m_touchStartPos.y - m_preTouchStartPos.y > FLICK_LIMIT) return;
    GameObject* main = m_myPoin[MAIN].get();
    if (!main) return;
    SetPosition2D(*main, {ScreenToWorld(Vec3(m_touchStartPos)).x, FieldData::CreateMyPoinPos().y});
    if (GameObject* frame = m_stockFrameUI.get()) SetPosition2D(*frame, PositionOf(*main) + m_offset);
    SetFlickLineUI(true);
    SetAnimation(AnimationKey::POIN_HOLD, true);
}

// Has to be polled once per frame. A press starts the timer, and a release before SINGLE_TAP_TIME
// returns true once. At 60 frames per second a release after 6 frames (0.1 s) is a tap. The time
// is tested before the release, so letting go in the very frame that reaches the limit no longer
// counts.
bool PlayerController_Two::IsSingleTouch() {
    if (!m_isSingleTapStart) {
        if (Input::GetMouseButtonDown()) m_isSingleTapStart = true;
        return false;
    }
    m_singleTapTime += engine::Time::deltaTime();
    if (m_singleTapTime >= SINGLE_TAP_TIME) {
        m_isSingleTapStart = false;
        m_singleTapTime = 0;
        return false;
    }
    if (Input::GetMouseButtonUp()) {
        m_isSingleTapStart = false;
        m_singleTapTime = 0;
        return true;
    }
    return false;
}

// One frame of flick aiming: the pair follows the pointer on both axes, and the step from the last
// held position to the release position gives the throw direction.
bool PlayerController_Two::Flick() {
    GameObject* main = m_myPoin[MAIN].get();
    if (!main) return true;
    if (Input::GetMouseButtonDown()) {
        m_isTouch = IsCanTouch();
        if (m_isTouch && IsTouchSubPoin(Input::mousePosition())) TouchSubPoin();
    }
    if (pointer_checks::PressedWithoutAiming(m_isTouch)) {
        pointer_checks::ForgetFirstTap(m_isDoubleTapStart, m_doubleTapTime);
    } else if (IsDoubleClick()) {
        Rotation();
        // Ending the touch here keeps the second press of a double tap from also dragging or
        // throwing the pair.
        m_isTouch = false;
        return true;
    }
    if (m_isTouch) {
        if (Input::GetMouseButton()) {
            m_touchStartPos = Input::mousePosition().xy();
            const Vec3 world = ScreenToWorld(Input::mousePosition());
            m_myPoin[MAIN]->transform().SetPosition({world.x, world.y, 0});
            SetAnimation(AnimationKey::POIN_HOLD, true);
        }
        if (Input::GetMouseButtonUp()) {
            m_touchEndPos = Input::mousePosition().xy();
            GetFlickDirection();
            ChangeFlickState();
            m_isTouch = false;
        }
        // FlickDir can refuse the throw and set NONE, in which case aiming goes on with the same
        // pair.
        if (m_state == STATE::FLICK) return false;
    }
    return true;
}

bool PlayerController_Two::IsDoubleClick() {
    return pointer_checks::IsDoubleClick(m_isDoubleTapStart, m_doubleTapTime, DOUBLUE_TAP_TIME);
}

// Turns the release into a direction and a state. In tap input the two last held positions decide:
// y 300 then 330 is a rise of 30, above 20, and gives FLICK; 300 then 310 gives TOUCH.
void PlayerController_Two::GetFlickDirection() {
    m_throwDir = (m_touchEndPos - m_touchStartPos).normalized();
    m_state = m_touchStartPos.y - m_preTouchStartPos.y > FLICK_LIMIT ? STATE::FLICK : STATE::TOUCH;
    // A flick needs a direction: a release without movement throws nothing.
    if (GameData::InputType == INPUT_TYPE::FLICK && m_throwDir == Vec2{}) m_state = STATE::TOUCH;
}

// Acts on the state GetFlickDirection chose. CheckDir may change m_state again, so callers must
// read it after this call.
void PlayerController_Two::ChangeFlickState() {
    switch (m_state) {
        case STATE::FLICK: CheckDir(); break;
        case STATE::TOUCH:
            SetAnimation(AnimationKey::POIN_HOLD, false);
            // A pair let go without a flick goes back to where pairs come into hand instead of
            // hanging in the air while the mass comes down on it.
            if (GameData::InputType == INPUT_TYPE::FLICK)
                if (GameObject* main = m_myPoin[MAIN].get()) SetPosition2D(*main, FieldData::CreateMyPoinPos());
            break;
        case STATE::NONE: break;
    }
}

void PlayerController_Two::CheckDir() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: TapDir(); break;
        case INPUT_TYPE::FLICK: FlickDir(); break;
    }
}

// Walks from fromRow towards row 0 and stops at the first free cell with an occupied one directly
// above. With rows 0 to 4 filled and fromRow 8, it stops at row 5 and aims one spacing from the
// poin in row 4, measured from where that poin actually is. In an empty column it returns false
// and leaves target untouched.
bool PlayerController_Two::FindHangTarget(int fromRow, int width, Vec2& target) const {
    for (int i = fromRow; i >= 1; --i) {
        if (IsOccupied(i, width) || !IsOccupied(i - 1, width)) continue;
        target = PositionOf(*PoinAt(i - 1, width)) + Vec2{0, FieldData::POIN_INTERVAL_Y};
        return true;
    }
    return false;
}

// Decides whether a tap throw can start and which poin leads it. A refusal leaves the state at
// NONE, so Tap keeps aiming with the same pair.
void PlayerController_Two::TapDir() {
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    const auto refuse = [this] {
        SetAnimation(AnimationKey::POIN_HOLD, false);
        m_state = STATE::NONE;
    };
    if (!main || !sub) return refuse();
    m_height = FieldData::FLICK_HEIGHT;
    m_width = NearestColumn(main->transform().position().x, m_height);
    m_targetPos = {};
    const auto [r, c] = GetAngleIndex();
    m_startPos = PositionOf(*main);
    // A row of -1 means the sub poin would lie outside the grid. Both launch cells must be free as
    // well.
    if (r < 0 || IsOccupied(m_height, m_width) || IsOccupied(r, c)) return refuse();

    Vec2 mainTarget{}, subTarget{};
    // A column with nothing to hang from counts as MAX_DISTANCE, so the poin that does have a
    // nearer target leads.
    const float mainDistance =
        FindHangTarget(m_height, m_width, mainTarget) ? Vec2::Distance(PositionOf(*main), mainTarget) : FieldData::MAX_DISTANCE;
    const float subDistance =
        FindHangTarget(r, c, subTarget) ? Vec2::Distance(PositionOf(*sub), subTarget) : FieldData::MAX_DISTANCE;
    // The nearer poin leads and carries the other; a tie goes to the main poin.
    if (mainDistance <= subDistance) {
        m_targetPos = mainTarget;
        m_isMainPoinMove = true;
    } else {
        m_targetPos = subTarget;
        m_isMainPoinMove = false;
        sub->SetTag(FieldData::PLAYER_POIN_TAG);
        main->SetTag(FieldData::PLAYER_SUB_POIN_TAG);
        // The sub poin must be detached before it can become the parent, since the main poin
        // cannot hang under its own child. The tags are exchanged too, so the leader carries
        // PLAYER_POIN_TAG.
        sub->transform().SetParent(nullptr, true);
        sub->transform().SetLocalScale(main->transform().localScale());
        main->transform().SetParent(&sub->transform(), true);
    }
    // The zero vector stands for "no target". If both searches fail the distances tie, so the main
    // poin is chosen with its untouched zero target and the parenting has not been reversed.
    if (m_targetPos == Vec2{}) {
        m_state = STATE::NONE;  // neither column has a poin to hang from
        return;
    }
    // Flight time grows with distance: with m_moveSpeed at its initial 0.5, a whole
    // FIELD_DISTANCE_Y takes 0.5 s and half of it 0.25 s.
    m_moveTime = Vec2::Distance(m_startPos, m_targetPos) / FieldData::FIELD_DISTANCE_Y * m_moveSpeed;
    SetAnimation(AnimationKey::POIN_ATTACK, true);
    PlaySE(AudioKey::POIN_THROW_SE);
    // When the sub poin leads, it takes the full size and the main poin, now its child, a local
    // scale of 1, so both look equally large.
    if (!m_isMainPoinMove) {
        sub->transform().SetLocalScale({FieldData::POINS_SIZE, FieldData::POINS_SIZE, 1});
        main->transform().SetLocalScale({1, 1, 1});
    }
}

// Moves the leader from its launch slot to m_targetPos by elapsed time; the other poin follows as
// its child. Arrival is tested before moving, so the landing is handled in the frame after the
// target is reached.
bool PlayerController_Two::MoveTap() {
    m_elapsedTime += engine::Time::deltaTime();
    // A zero move time gives t = 1 at once, which avoids a division by zero.
    const float t = std::clamp(m_moveTime > 0 ? m_elapsedTime / m_moveTime : 1.0f, 0.0f, 1.0f);
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    const auto [subRow, subColumn] = GetAngleIndex();
    // With a poin gone or no valid cell for the sub poin there is nothing to land, so the hand is
    // emptied and the flight ends.
    if (!main || !sub || subRow < 0) {
        m_myPoin[MAIN].reset();
        m_myPoin[SUB].reset();
        return false;
    }
    GameObject* leader = m_isMainPoinMove ? main : sub;
    const Vec2 from = m_isMainPoinMove ? SlotPos(m_height, m_width) : SlotPos(subRow, subColumn);
    if (Vec2::Distance(PositionOf(*leader), m_targetPos) > FieldData::MIN_DISTANCE) {
        SetPosition2D(*leader, from + (m_targetPos - from) * t);
        return true;
    }
    PlaySE(AudioKey::POIN_HIT_SE);
    if (auto* generator = PoinsGenerator::Instance()) {
        // Each poin is handed over with its own cell, whichever of the two led the flight.
        generator->SetFieldPoins(m_height, m_width, 0, main);
        generator->SetFieldPoins(subRow, subColumn, 0, sub);
    }
    // Empty refs are what lets the next Initialize deal a new pair.
    m_myPoin[MAIN].reset();
    m_myPoin[SUB].reset();
    SetFlickLineUI(false);
    return false;
}

// Tells whether a press may start aiming. It is more than a query: a press on a special block sets
// that block off. The buttons are checked first, so a press on one never reaches a block behind
// it.
bool PlayerController_Two::IsCanTouch() {
    // The rotation button does its own work; a press on it does not aim.
    if (IsExist(FieldData::PAUSE_BUTTON) || IsExist(FieldData::ROTATION_POIN_BUTTON)) return false;
    return !IsTouchSpecialBlock(Input::mousePosition());
}

// Returns true when the press was used up by a block. With SCORE_GUADE present, or on a collider
// whose name is not in the table, it returns false and the press may aim.
bool PlayerController_Two::IsTouchSpecialBlock(Vec3 tap) {
    if (IsExist(FieldData::SCORE_GUADE)) return false;
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(ScreenToWorld(tap).xy());
    if (!hit) return false;
    GameObject& block = hit->gameObject();
    for (const auto& touch : kFieldTouches) {
        if (block.name() != touch.name) continue;
        // The position is copied before the handler runs, so the effect that plays afterwards need
        // not read the block again.
        const Vec3 pos = block.transform().position();
        auto* effects = touch.effect ? EffectManager::Instance() : nullptr;
        if (effects && touch.effectFirst) effects->TouchEffect(pos);
        if (auto* field = FieldManager::Instance()) (field->*touch.handler)(pos);
        if (effects && !touch.effectFirst) effects->TouchEffect(pos);
        return true;
    }
    return false;
}

bool PlayerController_Two::IsExist(const std::string& name) { return pointer_checks::IsExist(name); }

Vec3 PlayerController_Two::ScreenToWorld(Vec3 screenPos) { return GameData::ScreenToWorld(screenPos); }

}  // namespace bolubo

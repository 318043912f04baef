/*
 * Runs a single-poin throw from hand to field. Initialize fills the hand and the stock, IUpdate
 * aims until the state becomes FLICK and returns false, and Move then runs every frame until it
 * returns false too. With TAP input the target cell is worked out at launch and the poin glides
 * there; with FLICK input the body is flung, SetTargetIndex records the cell reported during
 * flight, and the next Move settles it. m_myPoin stands for the poin in hand: it must be cleared
 * once the throw is over, since Initialize does nothing while it is set.
 */
#include "input/player_controller_one.h"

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
#include "presentation/effect_manager.h"
#include "input/base_poin_setup.h"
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

constexpr Vec2 kStockOffset{0.6f, 0.25f};  // stock poin beside the current one, world units
constexpr int kHandSortingOrder = 10;

Vec3 FullScale() { return {FieldData::POINS_SIZE, FieldData::POINS_SIZE, 1}; }
Vec3 HalfScale() { return {FieldData::POINS_SIZE * 0.5f, FieldData::POINS_SIZE * 0.5f, 1}; }

using BlockHandler = void (FieldManager::*)(Vec3);
struct SpecialBlockTouch {
    const char* name;
    BlockHandler handler;
};
// Maps a block's object name to its FieldManager handler. A new kind of block needs only a row
// here, as IsTouchSpecialBlock walks the whole table.
constexpr SpecialBlockTouch kSpecialBlocks[] = {
    {FieldData::VERTICAL_LINE_BLOCK, &FieldManager::OnVerticalLineBlock},
    {FieldData::HORIZONTAL_LINE_BLOCK, &FieldManager::OnHorizontalLineBlock},
    {FieldData::DIAGONAL_L_BLOCK, &FieldManager::OnDiagonal_L_Block},
    {FieldData::DIAGONAL_R_BLOCK, &FieldManager::OnDiagonal_R_Block},
    {FieldData::AROUND_BLOCK, &FieldManager::OnAroundBlock},
};

}  // namespace

// The swap button is shown for TAP only; in FLICK mode a double click does the swap.
void PlayerController_One::Begin() {
    if (GameObject* button = m_changePoinButton.get()) button->SetActive(GameData::InputType == INPUT_TYPE::TAP);
}

void PlayerController_One::Initialize() {
    if (m_myPoin) return;  // an interrupted throw keeps its poin
    SetMyPoins();
    m_touchStartPos = m_touchEndPos = m_targetPos = m_startPos = {};
    m_state = STATE::NONE;
    m_elapsedTime = m_doubleTapTime = m_moveTime = 0;
    m_height = m_width = m_targetHeight = m_targetWidth = 0;
    if (GameObject* line = m_flickLineUI.get()) {
        const Vec3 p = line->transform().position();
        // Takes the line back to column 0, changing x and keeping its own y and z.
        line->transform().SetPosition({SlotPos(0, 0).x, p.y, p.z});
    }
    ShowFlickLine(false);
    // Clearing m_isHit lets SetTargetIndex accept a report again; left set, the next flick would
    // settle at once in the old cell.
    m_isTouch = m_isDoubleTapStart = m_isHit = false;
}

bool PlayerController_One::IUpdate() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: return Tap();
        case INPUT_TYPE::FLICK: return Flick();
    }
    return true;
}

bool PlayerController_One::Move() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: return MoveTap();
        case INPUT_TYPE::FLICK: return MoveFlick();
    }
    return true;
}

void PlayerController_One::SetTargetIndex(int y, int x) {
    // Only the first report of a flicked poin counts.
    if (m_isHit || m_state != STATE::FLICK || GameData::InputType != INPUT_TYPE::FLICK) return;
    // Only stores the cell. The poin is placed by the next MoveFlick, not from inside this report.
    m_targetHeight = y;
    m_targetWidth = x;
    m_isHit = true;
}

void PlayerController_One::SetMyPoins() {
    auto* generator = PoinsGenerator::Instance();
    if (!generator) return;
    // Normally the stock moves up into the hand and a new stock is made. On the first throw, or
    // when the stock is being destroyed, the hand gets a new poin as well.
    if (GameObject* stock = m_stockMyPoin.get(); stock && !stock->destroyPending()) {
        stock->transform().SetParent(nullptr, true);
        stock->transform().SetPosition(Vec3(FieldData::CreateMyPoinPos()));
        stock->transform().SetLocalScale(FullScale());
        m_myPoin = stock;
    } else {
        m_myPoin = generator->Create_MyPoin();
    }
    GameObject* current = m_myPoin.get();
    GameObject* stock = generator->Create_MyPoin();
    m_stockMyPoin = stock;
    if (!current || !stock) return;
    // Position and size are set before the stock is parented, while they are not yet relative to
    // the poin in hand. From then on the stock follows it during aiming.
    stock->transform().SetPosition(Vec3(FieldData::CreateMyPoinPos() + kStockOffset));
    stock->transform().SetLocalScale(HalfScale());
    SetSortingOrder(current, kHandSortingOrder);
    SetSortingOrder(stock, kHandSortingOrder);
    stock->transform().SetParent(&current->transform(), true);
    current->SetTag(FieldData::PLAYER_POIN_TAG);
    stock->SetTag(FieldData::STOCK_POIN_TAG);
    // Cached for the throw: these keep pointing at the launched poin even after m_myPoin has been
    // cleared.
    m_animator = current->GetComponent<engine::Animator>();
    m_rigidbody = current->GetComponent<engine::Rigidbody2D>();
}

void PlayerController_One::ChangeMyPoins() {
    GameObject* oldCurrent = m_myPoin.get();
    GameObject* oldStock = m_stockMyPoin.get();
    if (!oldCurrent || !oldStock) return;
    // The stock is a child of the held poin, so it must be detached before the roles are reversed,
    // or each would become the other's parent.
    oldStock->transform().SetParent(nullptr, true);
    oldStock->transform().SetPosition(oldCurrent->transform().position());
    oldStock->transform().SetLocalScale(FullScale());
    // The old stock already stands at the hand position here. With the hand at (1, 2), it now sits
    // at (1, 2) and the former poin in hand goes to (1.6, 2.25).
    oldCurrent->transform().SetPosition(oldStock->transform().position() + Vec3(kStockOffset));
    oldCurrent->transform().SetLocalScale(HalfScale());
    oldCurrent->transform().SetParent(&oldStock->transform(), true);
    m_myPoin = oldStock;
    m_stockMyPoin = oldCurrent;
    oldStock->SetTag(FieldData::PLAYER_POIN_TAG);
    oldCurrent->SetTag(FieldData::STOCK_POIN_TAG);
    // The animation and the body driven from here are the poin in hand's, or a throw after a
    // swap would animate and fling the stock while the held poin hangs in the air.
    m_animator = oldStock->GetComponent<engine::Animator>();
    m_rigidbody = oldStock->GetComponent<engine::Rigidbody2D>();
}

void PlayerController_One::SetAnimation(const std::string& str, bool flg) {
    if (engine::Animator* animator = m_animator.get()) animator->SetBool(str, flg);
}

// Aiming for TAP input: returns true while aiming goes on and false in the frame a throw starts.
// The poin slides sideways at a fixed height and is launched on release.
bool PlayerController_One::Tap() {
    GameObject* poin = m_myPoin.get();
    if (!poin) return true;
    if (Input::GetMouseButtonDown()) {
        if (IsExist(FieldData::CHANGE_POIN_BUTTON)) {
            m_isDoubleTapStart = true;
            ChangeMyPoins();
            // The swap changed which poin is in hand, so the local pointer must be read again
            // before it is moved below.
            poin = m_myPoin.get();
        } else {
            m_isDoubleTapStart = false;
            // A press on the pause button or a special block gives false, so it never starts a
            // drag.
            m_isTouch = IsCanTouch();
        }
    }
    // Keys are read only while no drag is running; when Drive returns true, aiming ends.
    if (!m_isTouch) return !PlayerKeyController::Drive(*this);
    if (Input::GetMouseButton()) {
        m_touchStartPos = Input::mousePosition().xy();
        const Vec3 world = ScreenToWorld(Input::mousePosition());
        poin->transform().SetPosition({world.x, FieldData::CreateMyPoinPos().y, 0});
        ShowFlickLine(true);
        SetAnimation(AnimationKey::POIN_HOLD, true);
    }
    if (Input::GetMouseButtonUp()) {
        m_touchEndPos = Input::mousePosition().xy();
        // The state is set before the call because ChangeFlickState acts on it. TapDir puts it
        // back to NONE when the column is refused, and then the check below lets aiming continue.
        m_state = STATE::FLICK;
        ChangeFlickState();
        ShowFlickLine(false);
        m_isTouch = false;
    }
    if (m_state == STATE::FLICK) {
        ShowFlickLine(true);
        return false;
    }
    if (m_flickLineUI && m_flickLineUI->activeSelf()) MoveFlickLineUI();
    return true;
}

bool PlayerController_One::Flick() {
    if (!m_myPoin) return true;
    if (Input::GetMouseButtonDown()) m_isTouch = IsCanTouch();
    if (pointer_checks::PressedWithoutAiming(m_isTouch)) {
        // In a frame that takes this branch the double click is not tested at all.
        pointer_checks::ForgetFirstTap(m_isDoubleTapStart, m_doubleTapTime);
    } else if (IsDoubleClick()) {
        ChangeMyPoins();
        // Drops the drag after a swap, so that letting go of this second click does not throw the
        // new poin.
        m_isTouch = false;
        return true;
    }
    if (m_isTouch) {
        if (Input::GetMouseButton()) {
            // Overwritten on every held frame, so a flick is measured from the last held position
            // and not from where the press began. Held last at x 300 and released at 340, it
            // counts as 40, however long the drag was.
            m_touchStartPos = Input::mousePosition().xy();
            const Vec3 world = ScreenToWorld(Vec3(m_touchStartPos));
            m_myPoin->transform().SetPosition({world.x, world.y, 0});
            SetAnimation(AnimationKey::POIN_HOLD, true);
        }
        if (Input::GetMouseButtonUp()) {
            m_touchEndPos = Input::mousePosition().xy();
            GetFlickDirection();
            ChangeFlickState();
            m_isTouch = false;
        }
        // Reached with FLICK only if FlickDir accepted the throw; a short move leaves TOUCH and a
        // refusal leaves NONE, and both keep aiming.
        if (m_state == STATE::FLICK) return false;
    }
    return true;
}

void PlayerController_One::GetFlickDirection() {
    const Vec2 moved = m_touchEndPos - m_touchStartPos;
    // Direction and length are in screen units: a move of (3, 4) has length 5 and direction (0.6,
    // 0.8). A length exactly equal to FLICK_LIMIT still counts as a touch.
    m_throwDir = moved.normalized();
    m_state = moved.length() > static_cast<float>(FLICK_LIMIT) ? STATE::FLICK : STATE::TOUCH;
}

void PlayerController_One::ChangeFlickState() {
    switch (m_state) {
        case STATE::FLICK: CheckDir(); break;
        // Too short for a throw: the hold animation stops and the poin stays where it was
        // released, ready to be picked up again.
        case STATE::TOUCH:
            SetAnimation(AnimationKey::POIN_HOLD, false);
            if (GameObject* poin = m_myPoin.get()) {
                const Vec3 world = ScreenToWorld(Vec3(m_touchEndPos));
                poin->transform().SetPosition({world.x, world.y, 0});
            }
            break;
        case STATE::NONE: break;
    }
}

void PlayerController_One::CheckDir() {
    switch (GameData::InputType) {
        case INPUT_TYPE::TAP: TapDir(); break;
        case INPUT_TYPE::FLICK: FlickDir(); break;
    }
}

void PlayerController_One::MoveFlickLineUI() {
    GameObject* line = m_flickLineUI.get();
    GameObject* poin = m_myPoin.get();
    // Without field rows there are no slot positions to align with.
    if (!line || !poin || FieldData::FieldPos().rows() == 0) return;
    const int column = NearestColumn(poin->transform().position().x, 0);
    line->transform().SetPosition({SlotPos(0, column).x, 1, 0});
}

bool PlayerController_One::IsLaunchColumnOpen(int width, float poinY) const {
    const int above = FieldData::FLICK_HEIGHT - 1;
    GameObject* hanging = PoinAt(above, width);
    if (!hanging) return true;
    // A poin in the row above blocks the launch unless the held poin is lower than one interval
    // from it, with OFFSET as tolerance. Say the interval is -1, OFFSET 0.1 and the hanging poin
    // is at 3: the held one must be below 2.1.
    return poinY < hanging->transform().position().y + FieldData::POIN_INTERVAL_Y + OFFSET;
}

void PlayerController_One::TapDir() {
    GameObject* poin = m_myPoin.get();
    auto* generator = PoinsGenerator::Instance();
    // NONE tells Tap and KeyThrow that nothing was launched; the poin stays in hand.
    const auto refuse = [this] {
        SetAnimation(AnimationKey::POIN_HOLD, false);
        m_state = STATE::NONE;
    };
    if (!poin || !generator) return refuse();
    const int launch = FieldData::FLICK_HEIGHT;
    m_height = launch;
    m_width = NearestColumn(poin->transform().position().x, launch);
    if (!IsLaunchColumnOpen(m_width, poin->transform().position().y) || IsOccupied(launch, m_width)) return refuse();

    // The poin rises to the gap below the column's lowest poin. A column with no poin above the
    // launch row has nothing to hang from, so it is refused like a blocked one.
    bool found = false;
    // Climbs from just above the launch row to the first empty cell with an occupied one over it.
    // With a launch row of 10 and rows 0 to 6 filled, 9 and 8 are passed over and 7 is taken. It
    // stops at 1 because row i - 1 is read.
    for (int i = launch - 1; i >= 1; --i) {
        if (IsOccupied(i, m_width) || !IsOccupied(i - 1, m_width)) continue;
        m_targetPos = PositionOf(*PoinAt(i - 1, m_width)) + Vec2{0, FieldData::POIN_INTERVAL_Y};
        m_targetHeight = i;
        m_targetWidth = m_width;
        found = true;
        break;
    }
    if (!found) {
        // No gap was found: if the cell above the launch row is filled, the poin stays in the
        // launch row, right below it.
        GameObject* lowest = PoinAt(launch - 1, m_width);
        if (!lowest) return refuse();
        m_targetPos = PositionOf(*lowest) + Vec2{0, FieldData::POIN_INTERVAL_Y};
        m_targetHeight = launch;
        m_targetWidth = m_width;
    }

    // The poin enters the field at its launch cell before it moves, because MoveTap finds it there
    // by m_height and m_width. Clearing m_myPoin afterwards leaves the hand free for the next
    // Initialize.
    generator->SetFieldPoins(launch, m_width, 0, poin);
    m_startPos = PositionOf(*poin);
    m_myPoin.reset();
    // m_moveSpeed serves as the duration of a FIELD_DISTANCE_Y long trip, so half that distance
    // takes half the time.
    m_moveTime = Vec2::Distance(m_startPos, m_targetPos) / FieldData::FIELD_DISTANCE_Y * m_moveSpeed;
    // Detached so that the launched poin does not carry the stock along.
    if (GameObject* stock = m_stockMyPoin.get()) stock->transform().SetParent(nullptr, true);
    SetAnimation(AnimationKey::POIN_ATTACK, true);
}

bool PlayerController_One::MoveTap() {
    m_elapsedTime += engine::Time::deltaTime();
    GameObject* poin = PoinAt(m_height, m_width);
    if (!poin) return false;
    if (Vec2::Distance(PositionOf(*poin), m_targetPos) > FieldData::MIN_DISTANCE) {
        // Share of the trip done: 0.1 elapsed of 0.4 gives 0.25. A zero duration counts as
        // finished instead of dividing by zero, and the clamp prevents overshooting.
        const float t = std::clamp(m_moveTime > 0 ? m_elapsedTime / m_moveTime : 1.0f, 0.0f, 1.0f);
        const Vec2 from = SlotPos(m_height, m_width);
        const Vec2 p = from + (m_targetPos - from) * t;
        poin->transform().SetPosition({p.x, p.y, 0});
        return true;
    }
    // Moves the colour grid and the object grid entries together, so they keep agreeing. When
    // launch and target are the same cell this must be skipped, or the clearing would erase the
    // poin just placed.
    if (m_targetHeight != m_height || m_targetWidth != m_width) {
        FieldData::Field()(m_targetHeight, m_targetWidth) = FieldData::Field()(m_height, m_width);
        FieldData::Poins()(m_targetHeight, m_targetWidth) = FieldData::Poins()(m_height, m_width);
        FieldData::Field()(m_height, m_width) = FieldData::NONE;
        FieldData::Poins()(m_height, m_width).reset();
    }
    return false;
}

void PlayerController_One::FlickDir() {
    GameObject* poin = m_myPoin.get();
    const auto refuse = [this] {
        SetAnimation(AnimationKey::POIN_HOLD, false);
        m_state = STATE::NONE;
    };
    if (!poin) return refuse();
    const Vec2 pos = PositionOf(*poin);
    float best = FieldData::MAX_DISTANCE;
    m_height = FieldData::FLICK_HEIGHT;
    m_width = 0;
    // Finds the slot nearest to the released poin; on a tie the first one met, in row order,
    // stays.
    for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c)
            if (const float d = Vec2::Distance(SlotPos(r, c), pos); d < best) {
                best = d;
                m_height = r;
                m_width = c;
            }
    if (IsOccupied(m_height, m_width)) {
        // Inside the mass: only a poin still clearly below the one above its cell may go.
        GameObject* above = PoinAt(m_height - 1, m_width);
        if (!above || pos.y >= above->transform().position().y + FieldData::POIN_INTERVAL_Y + OFFSET) return refuse();
    }
    m_startPos = pos;
    // Not a duration here: MoveFlick multiplies by it to get the flight speed.
    m_moveTime = 1000;
    if (GameObject* stock = m_stockMyPoin.get()) stock->transform().SetParent(nullptr, true);
    // Unlike TapDir, the poin is not put into the field yet and stays in m_myPoin until it hits or
    // is lost.
    PrepareBasePoin(*poin);
    SetAnimation(AnimationKey::POIN_ATTACK, true);
}

bool PlayerController_One::MoveFlick() {
    // The minus sign makes a negative interval into a positive speed: -0.5 with the 1000 from
    // FlickDir gives 500.
    m_moveSpeed = -FieldData::POIN_INTERVAL_Y * m_moveTime;
    if (m_isHit) {
        HitPoins();
        return false;
    }
    GameObject* poin = m_myPoin.get();
    if (!poin || poin->destroyPending()) {
        m_myPoin.reset();
        return false;
    }
    const Vec2 p = PositionOf(*poin);
    // Leaving by either side or the bottom loses the poin: it is destroyed and the hand cleared,
    // which ends the flight. The top is not tested.
    if (p.x > FieldData::MAX_RIGHT || p.x < FieldData::MAX_LEFT || p.y < FieldData::MAX_BOTTOM) {
        engine::Destroy(poin);
        m_myPoin.reset();
        return false;
    }
    if (engine::Rigidbody2D* body = m_rigidbody.get())
        body->SetVelocity(m_throwDir * m_moveSpeed * engine::Time::deltaTime());
    return true;
}

void PlayerController_One::HitPoins() {
    GameObject* poin = m_myPoin.get();
    auto* generator = PoinsGenerator::Instance();
    // The body is stopped first, so this happens even when the poin cannot be settled below.
    if (engine::Rigidbody2D* body = m_rigidbody.get()) body->SetVelocity({});
    if (!poin || poin->destroyPending() || !generator || !InField(m_targetHeight, m_targetWidth)) {
        m_myPoin.reset();
        return;
    }
    m_targetPos = SlotPos(m_targetHeight, m_targetWidth);
    // From row 2 down the poin is lined up with the actual position of the one above it; rows 0
    // and 1, or a cell with nothing above, use the fixed slot.
    if (m_targetHeight >= 2)
        if (GameObject* above = PoinAt(m_targetHeight - 1, m_targetWidth))
            m_targetPos = PositionOf(*above) + Vec2{0, FieldData::POIN_INTERVAL_Y};
    poin->transform().SetPosition({m_targetPos.x, m_targetPos.y, 0});
    generator->SetFieldPoins(m_targetHeight, m_targetWidth, 0, poin);
    m_myPoin.reset();
}

bool PlayerController_One::IsCanTouch() {
    if (IsExist(FieldData::PAUSE_BUTTON)) return false;
    return !IsTouchSpecialBlock(Input::mousePosition());
}

bool PlayerController_One::IsTouchSpecialBlock(Vec3 tap) {
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(ScreenToWorld(tap).xy());
    if (!hit) return false;
    GameObject& block = hit->gameObject();
    for (const auto& kind : kSpecialBlocks) {
        if (block.name() != kind.name) continue;
        // Read before the handler runs, as both the effect and the handler work from the block's
        // centre, not from the point touched.
        const Vec3 pos = block.transform().position();
        if (auto* effects = EffectManager::Instance()) effects->TouchEffect(pos);
        if (auto* field = FieldManager::Instance()) (field->*kind.handler)(pos);
        return true;
    }
    return false;
}

bool PlayerController_One::IsExist(const std::string& name) { return pointer_checks::IsExist(name); }

bool PlayerController_One::IsDoubleClick() {
    return pointer_checks::IsDoubleClick(m_isDoubleTapStart, m_doubleTapTime, DOUBLUE_TAP_TIME);
}

Vec3 PlayerController_One::ScreenToWorld(Vec3 screenPos) { return GameData::ScreenToWorld(screenPos); }

void PlayerController_One::ShowFlickLine(bool show) {
    if (GameObject* line = m_flickLineUI.get()) line->SetActive(show);
}

// ---- desktop keys

void PlayerController_One::KeyMove(int columns) {
    GameObject* poin = m_myPoin.get();
    if (!poin) return;
    const int launch = FieldData::FLICK_HEIGHT;
    // Steps from the nearest launch column and stops at the edges: from column 0, a step of -1
    // gives -1 and is clamped back to 0.
    const int column = std::clamp(NearestColumn(poin->transform().position().x, launch) + columns, 0,
                                  FieldData::FIELD_WIDTH - 1);
    poin->transform().SetPosition({SlotPos(launch, column).x, FieldData::CreateMyPoinPos().y, 0});
    ShowFlickLine(true);
    MoveFlickLineUI();
}

void PlayerController_One::KeySwap() { ChangeMyPoins(); }

// Does what a release does in Tap, and returns true only if the throw was accepted; a refusal has
// set the state to NONE.
bool PlayerController_One::KeyThrow() {
    if (!m_myPoin) return false;
    m_state = STATE::FLICK;
    ChangeFlickState();
    if (m_state != STATE::FLICK) return false;
    ShowFlickLine(true);
    return true;
}

}  // namespace bolubo

/*
 * Passes each input call to one of two controller components on the same object and returns its
 * answer. GameData::ThrowType is read again on every call, so the choice is not fixed at round
 * start. Begin stores the chosen component in pOne or pTwo; the accessors use that reference and
 * otherwise search the object each time. Most calls go through the Forward helpers, while the
 * methods below them are written out because they take arguments or treat the two throw types
 * differently. A missing controller is tolerated throughout: the call does nothing or returns a
 * neutral value.
 */
#include "input/player_controller.h"

#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo {

using engine::Vec2;
using engine::Vec3;

// Before Begin() (the generator may ask for a pair's layout first) the component is looked up
// without being stored: pOne and pTwo say which controller the round runs.
PlayerController_One* PlayerController::One() {
    return pOne ? pOne.get() : gameObject().GetComponent<PlayerController_One>();
}

PlayerController_Two* PlayerController::Two() {
    return pTwo ? pTwo.get() : gameObject().GetComponent<PlayerController_Two>();
}

namespace {

// Runs the operation on the controller chosen by the throw type; `otherwise` for any other type
// or a missing controller.
template <class Result>
Result Forward(PlayerController_One* one, PlayerController_Two* two, Result (PlayerController_One::*onOne)(),
               Result (PlayerController_Two::*onTwo)(), Result otherwise) {
    // The caller has already evaluated both One() and Two(), so either pointer may be null here.
    // Only the one matching the throw type is tested and called.
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE: return one ? (one->*onOne)() : otherwise;
        case THROW_TYPE::TWO: return two ? (two->*onTwo)() : otherwise;
    }
    return otherwise;
}

// A separate overload for void operations, because the template's `otherwise` parameter cannot
// have type void.
void Forward(PlayerController_One* one, PlayerController_Two* two, void (PlayerController_One::*onOne)(),
             void (PlayerController_Two::*onTwo)()) {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE: if (one) (one->*onOne)(); return;
        case THROW_TYPE::TWO: if (two) (two->*onTwo)(); return;
    }
}

using One_ = PlayerController_One;
using Two_ = PlayerController_Two;

}  // namespace

// Stores and begins only the controller of the current throw type; the other reference keeps
// whatever it had.
void PlayerController::Begin() {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE:
            pOne = gameObject().GetComponent<PlayerController_One>();
            if (pOne) pOne->Begin();
            return;
        case THROW_TYPE::TWO:
            pTwo = gameObject().GetComponent<PlayerController_Two>();
            if (pTwo) pTwo->Begin();
            return;
    }
}

void PlayerController::Initialize() { Forward(One(), Two(), &One_::Initialize, &Two_::Initialize); }
// The fallback matters to the round: false means aiming is over, so a missing controller cannot
// hold the round in the aiming phase. Move falls back to false likewise and ends the flight.
bool PlayerController::IUpdate() { return Forward(One(), Two(), &One_::IUpdate, &Two_::IUpdate, false); }
bool PlayerController::Move() { return Forward(One(), Two(), &One_::Move, &Two_::Move, false); }
bool PlayerController::Flick() { return Forward(One(), Two(), &One_::Flick, &Two_::Flick, false); }
bool PlayerController::Tap() { return Forward(One(), Two(), &One_::Tap, &Two_::Tap, false); }
bool PlayerController::MoveFlick() { return Forward(One(), Two(), &One_::MoveFlick, &Two_::MoveFlick, false); }
bool PlayerController::MoveTap() { return Forward(One(), Two(), &One_::MoveTap, &Two_::MoveTap, false); }
// More than a query for the single-poin controller: its check can set off a special block under
// the pointer.
bool PlayerController::IsCanTouch() { return Forward(One(), Two(), &One_::IsCanTouch, &Two_::IsCanTouch, false); }
bool PlayerController::IsDoubleClick() { return Forward(One(), Two(), &One_::IsDoubleClick, &Two_::IsDoubleClick, false); }
void PlayerController::GetFlickDirection() { Forward(One(), Two(), &One_::GetFlickDirection, &Two_::GetFlickDirection); }
void PlayerController::ChangeFlickState() { Forward(One(), Two(), &One_::ChangeFlickState, &Two_::ChangeFlickState); }
void PlayerController::CheckDir() { Forward(One(), Two(), &One_::CheckDir, &Two_::CheckDir); }
void PlayerController::TapDir() { Forward(One(), Two(), &One_::TapDir, &Two_::TapDir); }
void PlayerController::FlickDir() { Forward(One(), Two(), &One_::FlickDir, &Two_::FlickDir); }
void PlayerController::MoveFlickLineUI() { Forward(One(), Two(), &One_::MoveFlickLineUI, &Two_::MoveFlickLineUI); }
void PlayerController::SetMyPoins() { Forward(One(), Two(), &One_::SetMyPoins, &Two_::SetMyPoins); }
void PlayerController::HitPoins() { Forward(One(), Two(), &One_::HitPoins, &Two_::HitPoins); }

// Acts for pair throws only; with a single poin the call has no effect.
void PlayerController::InputEnd() {
    if (GameData::ThrowType == THROW_TYPE::TWO)
        if (auto* two = Two()) two->InputEnd();
}

void PlayerController::SetTargetIndex(int y, int x, const std::string& name, engine::GameObject* hit) {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE:
            // Every poin carries a BasePoin; only the poin in flight is tagged as the player's.
            if (name != FieldData::PLAYER_POIN_TAG) return;
            if (auto* one = One()) one->SetTargetIndex(y, x);
            return;
        // The pair controller gets every report unfiltered, with the tag and the touched object,
        // and sorts them out itself.
        case THROW_TYPE::TWO: if (auto* two = Two()) two->SetTargetIndex(y, x, name, hit); return;
    }
}

// Only pairs have a sub poin to place, so a single throw gets the zero vector, as does a missing
// pair controller.
Vec2 PlayerController::GetAnglePos(Vec2 pos) {
    if (GameData::ThrowType != THROW_TYPE::TWO) return {};
    auto* two = Two();
    return two ? two->GetAnglePos(pos, false) : Vec2{};
}

Vec3 PlayerController::ScreenToWorld(Vec3 screenPos) {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE: return One() ? One()->ScreenToWorld(screenPos) : Vec3{};
        // Needs no controller: the pair case converts through GameData directly, so it works even
        // when the component is absent.
        case THROW_TYPE::TWO: return GameData::ScreenToWorld(screenPos);
    }
    return {};
}

// Swapping the held poin with the stock exists only for single throws.
void PlayerController::ChangeMyPoins() {
    if (GameData::ThrowType == THROW_TYPE::ONE)
        if (auto* one = One()) one->ChangeMyPoins();
}

bool PlayerController::IsExist(const std::string& name) {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE: return One() && One()->IsExist(name);
        case THROW_TYPE::TWO: return Two() && Two()->IsExist(name);
    }
    return false;
}

// Call it once per press: for a single throw a true result means the block's effect has already
// been started, so asking again could start it twice.
bool PlayerController::IsTouchSpecialBlock(Vec3 tap) {
    switch (GameData::ThrowType) {
        case THROW_TYPE::ONE: return One() && One()->IsTouchSpecialBlock(tap);
        case THROW_TYPE::TWO: return Two() && Two()->IsTouchSpecialBlock(tap);
    }
    return false;
}

}  // namespace bolubo

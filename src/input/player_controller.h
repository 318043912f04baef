#pragma once
// The one entry point of player input: forwards every operation to the single-poin or the pair
// controller on the same object, chosen by GameData::ThrowType.
#include <string>

#include "platform/engine.h"
#include "rules/singleton_component.h"

namespace bolubo {

class PlayerController_One;
class PlayerController_Two;

class PlayerController : public SingletonComponent<PlayerController> {
public:
    engine::Ref<PlayerController_One> pOne;
    engine::Ref<PlayerController_Two> pTwo;

    // Round start (field state machine).
    void Begin();
    // A new throw begins.
    void Initialize();
    // Every aiming frame: true while the player is still aiming.
    bool IUpdate();
    // Every flight frame: true while the thrown poins are still travelling.
    bool Move();
    // Aiming ended, a clearing started, pause or the ads-poin offer: hides the aiming hint.
    void InputEnd();
    // From a flying poin's BasePoin: the cell it settles in, its tag and the field poin it touched.
    void SetTargetIndex(int y, int x, const std::string& name, engine::GameObject* hit);
    // Where the generator puts a new pair's sub poin.
    engine::Vec2 GetAnglePos(engine::Vec2 pos);
    engine::Vec3 ScreenToWorld(engine::Vec3 screenPos);
    void ChangeMyPoins();

    bool Flick();
    bool Tap();
    bool MoveFlick();
    bool MoveTap();
    bool IsCanTouch();
    bool IsDoubleClick();
    bool IsExist(const std::string& name);
    bool IsTouchSpecialBlock(engine::Vec3 tap);
    void GetFlickDirection();
    void ChangeFlickState();
    void CheckDir();
    void TapDir();
    void FlickDir();
    void MoveFlickLineUI();
    void SetMyPoins();
    void HitPoins();

private:
    // The controller components of this object.
    PlayerController_One* One();
    PlayerController_Two* Two();
};

}  // namespace bolubo

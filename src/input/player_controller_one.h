#pragma once
// The single-poin controller: one poin in hand with the next one beside it, thrown straight up
// a column (tap input) or flung freely (flick input).
#include <cstdint>
#include <string>

#include "platform/engine.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace bolubo {

class PlayerController_One : public engine::Component {
public:
    static constexpr int FLICK_LIMIT = 8;              // screen pixels between last held frame and release
    static constexpr float DOUBLUE_TAP_TIME = 0.2f;    // seconds
    static constexpr float OFFSET = 0.1f;              // world units of the blocked-column test

    enum class STATE : int32_t { NONE = 0, TOUCH = 1, FLICK = 2 };

    // Set by the scene builder.
    engine::Ref<engine::GameObject> m_flickLineUI;
    engine::Ref<engine::GameObject> m_changePoinButton;

    void Begin();
    void Initialize();
    bool IUpdate();
    bool Move();
    void SetTargetIndex(int y, int x);

    void SetMyPoins();
    void ChangeMyPoins();
    void SetAnimation(const std::string& str, bool flg);

    bool Tap();
    bool Flick();
    bool MoveTap();
    bool MoveFlick();
    void GetFlickDirection();
    void ChangeFlickState();
    void CheckDir();
    void TapDir();
    void FlickDir();
    void MoveFlickLineUI();
    void HitPoins();

    bool IsCanTouch();
    bool IsTouchSpecialBlock(engine::Vec3 tap);
    bool IsExist(const std::string& name);
    bool IsDoubleClick();
    engine::Vec3 ScreenToWorld(engine::Vec3 screenPos);

    // Desktop keys (tap input): one column sideways, swap with the stock, throw.
    // The throw returns true when it was accepted, which ends aiming.
    void KeyMove(int columns);
    void KeySwap();
    bool KeyThrow();

    // Read-outs for the developer panel and tests.
    STATE state() const { return m_state; }
    engine::GameObject* myPoin() const { return m_myPoin.get(); }
    engine::GameObject* stockMyPoin() const { return m_stockMyPoin.get(); }
    int targetHeight() const { return m_targetHeight; }
    int targetWidth() const { return m_targetWidth; }

private:
    bool IsLaunchColumnOpen(int width, float poinY) const;
    void ShowFlickLine(bool show);

    engine::Vec2 m_touchStartPos{};
    engine::Vec2 m_touchEndPos{};
    engine::Vec2 m_startPos{};
    engine::Vec2 m_targetPos{};
    engine::Vec2 m_throwDir{};
    STATE m_state = STATE::NONE;
    engine::Ref<engine::GameObject> m_myPoin;
    engine::Ref<engine::GameObject> m_stockMyPoin;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::Rigidbody2D> m_rigidbody;
    int m_height = 0, m_width = 0;
    int m_targetHeight = 0, m_targetWidth = 0;
    float m_moveSpeed = 0.35f;
    float m_moveTime = 0;
    float m_elapsedTime = 0;
    float m_doubleTapTime = 0;
    bool m_isTouch = false;
    bool m_isDoubleTapStart = false;
    bool m_isHit = false;
};

}  // namespace bolubo

#pragma once
// The pair controller of the shipped game: a main and a sub poin joined side by side in one of
// four orientations, with the next pair waiting in the stock frame.
#include <string>
#include <utility>

#include "input/player_controller_one.h"
#include "platform/engine.h"
#include "rules/game_types.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace bolubo {

class PlayerController_Two : public engine::Component {
public:
    static constexpr float FLICK_LIMIT = 20.0f;        // upward screen pixels between two held frames
    static constexpr float DOUBLUE_TAP_TIME = 0.2f;    // seconds
    static constexpr float SINGLE_TAP_TIME = 0.2f;     // seconds

    using STATE = PlayerController_One::STATE;
    using PoinRef = engine::Ref<engine::GameObject>;

    // Set by the scene builder.
    PoinRef m_flickLineUI[2];
    PoinRef m_flickInstructionsUI;
    PoinRef m_stockFrameUI;
    PoinRef m_stockFrameImg;
    PoinRef m_stockNextImg;

    void Begin();
    void Initialize();
    void SetMyPoins();
    void SetStock();
    // The waiting pair side by side in its frame, as the pair in hand stands.
    void LayOutStockPair();
    // The frame stands upright for an upright pair and lies for a lying one; "NEXT" stays on top.
    void TurnStockFrame(bool vertical);
    static constexpr float STOCK_LABEL_Y_VERTICAL = 0.78f;  // world units above the frame's centre
    static constexpr float STOCK_LABEL_Y_HORIZONTAL = 0.62f;
    bool IUpdate();
    bool Move();

    bool Tap();
    bool Flick();
    void PressingMouse();
    bool IsSingleTouch();
    bool IsDoubleClick();
    void GetFlickDirection();
    void ChangeFlickState();
    void CheckDir();
    void TapDir();
    void FlickDir();
    bool IsOverlappingEnemyPoin();
    bool MoveTap();
    bool MoveFlick();
    void HitPoins();
    void SetTargetIndex(int y, int x, const std::string& name, engine::GameObject* hit);

    bool IsCanTouch();
    bool IsTouchSpecialBlock(engine::Vec3 tap);
    bool IsExist(const std::string& name);
    engine::Vec3 ScreenToWorld(engine::Vec3 screenPos);

    // Rotation, angles and limits.
    void InputEnd();
    bool MovingLimit();
    void StockFrameUIMoveLimit();
    void SetFlickLineUI(bool flg);
    void MoveFlickLineUI();
    void TouchSubPoin();
    bool IsTouchSubPoin(engine::Vec3 tap);
    void Rotation();
    void TapRotation();
    void FlickRotation();
    engine::Vec2 GetAnglePos(engine::Vec2 pos, bool isStockPoin = false);
    // (row, column) of the other poin of the pair, or (-1, -1) outside the grid.
    std::pair<int, int> GetAngleIndex(bool isMainPoin = true);
    void SetAnimation(const std::string& str, bool flg);

    // Desktop keys (tap input, between touches): one column sideways, a quarter turn, swap the
    // two poins, throw. The throw returns true when it was accepted, which ends aiming.
    void KeyMove(int columns);
    void KeyRotate();
    void KeySwap();
    bool KeyThrow();
    bool IsTouching() const { return m_isTouch; }

    // Read-outs for the developer panel and tests.
    STATE state() const { return m_state; }
    POIN_ANGLE angle() const { return m_angle; }
    engine::GameObject* myPoin(MY_POIN which) const { return m_myPoin[Index(which)].get(); }
    engine::GameObject* stockMyPoin(MY_POIN which) const { return m_stockMyPoin[Index(which)].get(); }
    int height() const { return m_height; }
    int width() const { return m_width; }

private:
    // The two poins of the pair, as indices of the per-poin arrays.
    static constexpr int MAIN = Index(MY_POIN::MAIN);
    static constexpr int SUB = Index(MY_POIN::SUB);

    // The search of TapDir: where a poin rising up column `width` from row `fromRow` stops.
    bool FindHangTarget(int fromRow, int width, engine::Vec2& target) const;
    void PlaceSecondPoin(engine::GameObject* poin, int row, int column);

    engine::Vec2 m_touchStartPos{};
    engine::Vec2 m_preTouchStartPos{};
    engine::Vec2 m_touchEndPos{};
    engine::Vec2 m_startPos{};
    engine::Vec2 m_targetPos{};
    engine::Vec2 m_throwDir{};
    engine::Vec2 m_offset{};
    engine::Vec2 m_preStockFramePos{};
    engine::Vec2 m_prePoinsPos{0.0f, -3.6f};
    STATE m_state = STATE::NONE;
    POIN_ANGLE m_angle = POIN_ANGLE::ANGLE_90;
    PoinRef m_myPoin[2];
    PoinRef m_stockMyPoin[2];
    PoinRef m_hitObject;
    engine::Ref<engine::Animator> m_animator[2];
    engine::Ref<engine::Rigidbody2D> m_rigidbody[2];
    int m_height = 0, m_width = 0;
    float m_moveSpeed = 0.5f;
    float m_moveTime = 0;
    float m_elapsedTime = 0;
    float m_doubleTapTime = 0;
    float m_singleTapTime = 0;
    bool m_isTouch = false;
    bool m_isDoubleTapStart = false;
    bool m_isSingleTapStart = false;
    bool m_isHit = false;
    bool m_isMainPoinMove = false;
    bool m_isRotation = false;
    std::string m_hitTag;
    std::string m_playAnimation;
};

}  // namespace bolubo

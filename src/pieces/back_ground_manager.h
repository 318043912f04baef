#pragma once
// The stage backdrop: the stage follows the level, a rise scrolls the next stage's picture into
// view over five seconds, the first three rises lower the border line by one row each, the last
// stage changes the music, and two skulls warn while poins are past the game-over line.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/math.h"
#include "rules/singleton_component.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

namespace bolubo {

class BackGroundManager : public SingletonComponent<BackGroundManager> {
public:
    static constexpr int STAGE_UP_LEVEL_1 = 19;
    static constexpr int STAGE_UP_LEVEL_2 = 39;
    static constexpr int STAGE_UP_LEVEL_3 = 59;
    static constexpr int STAGE_UP_LEVEL_4 = 79;
    static constexpr float OFFSET = 120.0f;  // canvas units; the picture in view rests at -OFFSET
    static constexpr int LAST_STAGE = 4;

    using ObjectRef = engine::Ref<engine::GameObject>;

    // --- scene wiring
    ObjectRef m_canvasUIBackGround;          // its rectangle is where the border line is placed
    std::array<ObjectRef, 2> m_backGround;   // 0 in view, 1 waiting above; each has an Image
    std::array<std::string, 5> m_backGroundSprite;  // one picture per stage
    std::array<ObjectRef, 2> m_skulls;       // each has an Animator and a RectTransform
    ObjectRef m_boderLine;

    void Begin();
    // Every frame of play: stage, scroll, border line, music.
    void IUpdate();
    // flg: some poin is below the game-over line; speed: their number / 10.
    void PlaySkullAnimation(bool flg, float speed = 0);

    void SetStage();
    void SetStageLevel();
    void MoveBackGround();
    void SetTargetPos();
    void IsMoveBoderLine();

    int stage() const { return m_stage; }
    float elapsedTime() const { return m_elapsedTime; }
    bool isScrolling() const;
    bool isSkullsAnimation() const { return m_isSkullsAnimation; }
    engine::Vec2 skullDefalutPos(int i) const { return m_skullDefalutPos.at(static_cast<size_t>(i)); }
    bool checkMoveBoderLinePoint(int i) const { return m_checkMoveBoderLinePoint.at(static_cast<size_t>(i)); }

private:
    void SetPictureHeight(int index, float y);
    void SetPictureSprite(int index, int stage);
    engine::RectTransform* RectOf(const ObjectRef& object) const;
    // Where the drawn line goes for the current FieldData::BORDER_LINE_Y, in canvas units.
    engine::Vec2 BoderLineCanvasPos() const;

    std::array<engine::Ref<engine::Animator>, 2> m_skullsAnimator;
    std::array<engine::Vec2, 2> m_skullDefalutPos{};
    engine::Ref<engine::RectTransform> m_boderLineRect;
    engine::Vec2 m_targetBoderLinePos{};
    int m_stage = 0;
    static constexpr std::array<int, 3> m_moveBoderLineLevel = {STAGE_UP_LEVEL_1, STAGE_UP_LEVEL_2, STAGE_UP_LEVEL_3};
    float m_moveTime = 5.0f;  // seconds of one scroll
    float m_elapsedTime = 0;
    static constexpr std::array<float, 2> m_targetPoint = {-1656.0f, -OFFSET};
    static constexpr std::array<float, 2> m_startPoin = {-OFFSET, 1416.0f};
    std::array<bool, 3> m_checkMoveBoderLinePoint{};
    bool m_isSkullsAnimation = false;
    bool m_isMoveBoderLine = false;
};

}  // namespace bolubo

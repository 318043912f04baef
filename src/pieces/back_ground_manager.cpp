/*
 * Keeps the background, border line and skulls in step with the round. Begin stores the resting
 * layout and must run before the per-frame IUpdate. There the player's level raises UserStage, and
 * m_stage, the stage on display, catches up one scroll at a time using two pictures that swap
 * roles. The level also lifts FieldData::BORDER_LINE_Y, and the drawn line follows it.
 */
#include "pieces/back_ground_manager.h"

#include <algorithm>

#include "pieces/enemy_manager.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "presentation/audio_manager.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

// Level index from which stage i + 1 begins.
constexpr std::array<int, BackGroundManager::LAST_STAGE> kStageUpLevel = {
    BackGroundManager::STAGE_UP_LEVEL_1, BackGroundManager::STAGE_UP_LEVEL_2, BackGroundManager::STAGE_UP_LEVEL_3,
    BackGroundManager::STAGE_UP_LEVEL_4};
constexpr float kSkullDrift = 50.0f;  // canvas units per unit of speed
// At speed 0.5 skull 0 moves by (25, 25) and skull 1 by (-25, 25).
constexpr std::array<float, 2> kSkullDriftX = {kSkullDrift, -kSkullDrift};  // skull 0 drifts right, 1 left

void SetWalkSpeed(float speed) {
    if (EnemyManager* enemy = EnemyManager::Instance()) enemy->ChangeWalkAniSpeed(speed);
}

}  // namespace

engine::RectTransform* BackGroundManager::RectOf(const ObjectRef& object) const {
    engine::GameObject* g = object.get();
    return g ? g->GetComponent<engine::RectTransform>() : nullptr;
}

// True while the displayed stage differs from the one reached, so a rise in UserStage is enough to
// start a scroll.
bool BackGroundManager::isScrolling() const { return m_stage != GameData::User().UserStage && m_stage <= FieldData::MAX_STAGE; }

void BackGroundManager::SetPictureHeight(int index, float y) {
    if (engine::RectTransform* rect = RectOf(m_backGround[static_cast<size_t>(index)])) rect->anchoredPosition.y = y;
}

void BackGroundManager::SetPictureSprite(int index, int stage) {
    engine::GameObject* picture = m_backGround[static_cast<size_t>(index)].get();
    engine::Image* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
    if (image) image->sprite = m_backGroundSprite[static_cast<size_t>(std::clamp(stage, 0, LAST_STAGE))];
}

void BackGroundManager::Begin() {
    for (size_t i = 0; i < m_skulls.size(); ++i) {
        engine::GameObject* skull = m_skulls[i].get();
        m_skullsAnimator[i] = skull ? skull->GetComponent<engine::Animator>() : nullptr;
        // PlaySkullAnimation offsets from this resting position, so repeated calls do not add up
        // their drift.
        if (engine::RectTransform* rect = RectOf(m_skulls[i])) m_skullDefalutPos[i] = rect->anchoredPosition;
    }
    for (int i = 0; i < 2; ++i) SetPictureHeight(i, m_startPoin[static_cast<size_t>(i)]);
    m_boderLineRect = RectOf(m_boderLine);
    // Until a move, the line marks the border as it stands (the camera has been fitted by now).
    if (engine::RectTransform* rect = m_boderLineRect.get()) rect->anchoredPosition.y = BoderLineCanvasPos().y;
    SetStage();
}

void BackGroundManager::SetStage() {
    UserData& user = GameData::User();
    // The loop below can only raise the stage, so a value left from an earlier round has to be
    // cleared first.
    user.UserStage = 0;
    for (int i = 0; i < LAST_STAGE; ++i)
        if (user.UserLevel >= kStageUpLevel[static_cast<size_t>(i)] && user.UserStage < i + 1) user.UserStage = i + 1;
    SetPictureSprite(0, user.UserStage);
    SetPictureSprite(1, std::min(user.UserStage + 1, LAST_STAGE));
    // Equal stages mean no scroll: a round that begins at a high level shows its background at
    // once.
    m_stage = user.UserStage;
}

void BackGroundManager::SetStageLevel() {
    UserData& user = GameData::User();
    // One stage per frame, so that every rise gets its own scroll.
    for (int i = 0; i < LAST_STAGE; ++i) {
        // Skips thresholds not reached and stages already entered. From stage 1 with the third
        // threshold passed, this call gives stage 2 and the next one stage 3.
        if (user.UserLevel < kStageUpLevel[static_cast<size_t>(i)] || user.UserStage > i) continue;
        user.UserStage = i + 1;
        if (user.UserStage == LAST_STAGE)
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayMainBGM();
        return;
    }
}

void BackGroundManager::IUpdate() {
    SetStageLevel();
    if (isScrolling()) {
        // Set before the move, because the scroll's last step restores the default speed; the
        // other way round, the fast walk would outlast the scroll.
        SetWalkSpeed(AnimationKey::POIN_WALK_HIGH_SPEED);
        MoveBackGround();
    }
    IsMoveBoderLine();
    if (m_isMoveBoderLine) {
        if (engine::RectTransform* rect = m_boderLineRect.get()) rect->anchoredPosition.y = m_targetBoderLinePos.y;
        m_isMoveBoderLine = false;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->CheckLastStageBgm();
}

void BackGroundManager::MoveBackGround() {
    m_elapsedTime += engine::Time::deltaTime();
    // Capped at 1 so a long frame cannot carry a picture past its target. Halfway through
    // m_moveTime, each picture is halfway along its path.
    const float t = std::min(m_elapsedTime / m_moveTime, 1.0f);
    for (int i = 0; i < 2; ++i) {
        const size_t k = static_cast<size_t>(i);
        SetPictureHeight(i, m_startPoin[k] + (m_targetPoint[k] - m_startPoin[k]) * t);
        if (t >= 1.0f) {
            SetTargetPos();
            return;
        }
    }
}

void BackGroundManager::SetTargetPos() {
    m_elapsedTime = 0;
    ++m_stage;
    // Index 0 is the picture that has just scrolled out. It takes the stage after the new one and
    // then becomes index 1: going from stage 1 to 2, it is given stage 3 while the other already
    // shows 2.
    SetPictureSprite(0, std::min(m_stage + 1, LAST_STAGE));
    std::swap(m_backGround[0], m_backGround[1]);
    SetWalkSpeed(AnimationKey::POIN_WALK_DEF_SPEED);
}

engine::Vec2 BackGroundManager::BoderLineCanvasPos() const {
    // The drawn line sits half a row below the border it marks.
    const engine::Vec3 world{0, FieldData::BORDER_LINE_Y + FieldData::POIN_INTERVAL_Y * 0.5f, 0};
    engine::RectTransform* canvas = RectOf(m_canvasUIBackGround);
    // Without a canvas to convert with, the last target is returned and the line keeps its place.
    return canvas ? GameData::WorldToUI(*canvas, world).xy() : m_targetBoderLinePos;
}

void BackGroundManager::IsMoveBoderLine() {
    const int level = GameData::User().UserLevel;
    for (int i = 1; i <= 3; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        // The flag lets each step fire once. If a level passes two steps together, both run in
        // this call and the higher one stands.
        if (m_checkMoveBoderLinePoint[k] || level < m_moveBoderLineLevel[k]) continue;
        m_checkMoveBoderLinePoint[k] = true;
        // Counted from the default border, not the current one, so step 2 gives two rows in total
        // whether or not step 1 ran in an earlier frame.
        FieldData::BORDER_LINE_Y = FieldData::DEF_BODER_LINE + FieldData::POIN_INTERVAL_Y * static_cast<float>(i);
        // Has to follow the assignment above, since the conversion reads BORDER_LINE_Y.
        m_targetBoderLinePos = BoderLineCanvasPos();
        m_isMoveBoderLine = true;
    }
}

void BackGroundManager::PlaySkullAnimation(bool flg, float speed) {
    if (flg) {
        for (size_t i = 0; i < m_skulls.size(); ++i) {
            if (engine::Animator* animator = m_skullsAnimator[i].get()) animator->SetFloat(AnimationKey::SKULL_MOVE_SPD, speed);
            engine::GameObject* skull = m_skulls[i].get();
            if (!skull) continue;
            // Speed 0 gives the normal size and resting place; 0.5 gives one and a half times the
            // size.
            skull->transform().SetLocalScale({1 + speed, 1 + speed, 1});
            if (engine::RectTransform* rect = RectOf(m_skulls[i]))
                rect->anchoredPosition = m_skullDefalutPos[i] + engine::Vec2(kSkullDriftX[i] * speed, kSkullDrift * speed);
        }
    }
    // Scale and drift follow the speed on each call with flg set, but the animators' switch is
    // written only when it changes.
    if (flg == m_isSkullsAnimation) return;
    for (auto& animatorRef : m_skullsAnimator)
        if (engine::Animator* animator = animatorRef.get()) animator->SetBool(AnimationKey::SKULL_MOVE, flg);
    m_isSkullsAnimation = flg;
}

}  // namespace bolubo

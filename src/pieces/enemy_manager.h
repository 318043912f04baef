#pragma once
// The advance of the enemy mass: fast until every column is below the border line, then the
// level's speed; every run of poins glides toward the next row and the grid shifts by one row
// when the glide is done; new rows come in at the top, and the ads poins' lives run out.
// It only runs on the frames in which the player is aiming.
#include <cstdint>
#include <vector>

#include "rules/singleton_component.h"

namespace bolubo {

class EnemyManager : public SingletonComponent<EnemyManager> {
public:
    enum class MOVE_TYPE : int32_t { DEFALUT_SPEED = 0, HIGH_SPEED = 1 };

    static constexpr float HIGH_SPEED_MOVE_TIME = 0.5f;  // seconds per row of the fast advance

    // Sizes the per-column flags with the field width current now.
    EnemyManager();

    // Round start: the first block of rows, then the speed.
    void Begin();
    // One aiming frame of advance.
    void IUpdate();
    // After a throw's flight: every run lines up under its topmost poin.
    void RevisePos();
    // The "WalkSpeed" of every enemy poin.
    void ChangeWalkAniSpeed(float speed);

    void ChangeMoveType();
    void ChangeMoveSpeed();
    void CheckAdsPoin();
    // Glides the lowest poin of every run toward the next row; true while any poin moved.
    bool IsMove();
    // The poins above (height, width) follow the poin below them, one row spacing apart.
    void SuccessorMove(int height, int width);
    bool IsCreateEnemyPoin() const;
    void InitCheckBorderFlg();
    // Moves every run with an empty cell beneath it down by one row of the grid.
    void ShiftRows();

    MOVE_TYPE moveType() const { return m_moveType; }
    float moveTime() const { return m_moveTime; }
    float moveSpeed() const { return m_moveSpeed; }
    bool checkBorderFlg(int column) const;

private:
    float m_moveTime = 5.0f;   // seconds per row
    float m_moveSpeed = 0.0f;  // world units per second, negative (rows go down)
    std::vector<uint8_t> m_checkBorderFlg;
    MOVE_TYPE m_moveType = MOVE_TYPE::HIGH_SPEED;
};

}  // namespace bolubo

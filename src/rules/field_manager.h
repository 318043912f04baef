#pragma once
// The field state machine: one throw from aiming to the last clearing, the game-over and level
// tests, chain search and clearing, special blocks and the settling of loose poins. Its
// operations are spread over field_manager*.cpp by topic.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "rules/cell_index.h"
#include "rules/game_types.h"
#include "rules/grid.h"
#include "rules/singleton_component.h"

namespace bolubo {

class FieldManager : public SingletonComponent<FieldManager> {
public:
    enum class STATE : int32_t { CREATE = 0, FLICK = 1, MOVE = 2, MOVE_FALL = 3, FALL = 4, CHECK_CHAIN = 5, DELETE = 6 };

    static constexpr float MAX_FALL_SPD = 20.0f;  // world units per second
    static constexpr float MIN_FALL_SPD = 5.0f;   // world units per second
    static constexpr int ALL_DELETE_COUNT = 3;    // blocks set off in one step that clear the field
    static constexpr int LEVEL_UP_CLEAR_LINES = 2;
    static constexpr int MAX_LEVEL_ADS_MARK_COUNT = 450;  // cleared poins at the top level that show the mark

    // Level test results.
    static constexpr int NEXT_GO_ON = 0;
    static constexpr int NEXT_LEVEL_UP = 1;
    static constexpr int NEXT_ADS = 2;

    using PoinRef = engine::Ref<engine::GameObject>;
    using AnimatorRef = engine::Ref<engine::Animator>;

    void Awake() override;

    // --- round and throw (field_manager.cpp)
    void Begin();
    void Initialize();
    GAME_STATE IUpdate();
    void IUpdater();
    bool IsGamePlaying();
    GAME_STATE Create();
    void Flick();
    void Move();
    int GetNextState();
    int GetTargetLevel() const { return m_levelUpIndex; }
    void SetDeleteLevelUp(int line);
    void InitCheckedFlg();

    // --- chains and clearing (field_manager_chain.cpp)
    int StartChainFromNth() const;
    void CheckChain();
    void CheckAdjoiningCount(int x, int y, int& counter);
    void AllCheck_AdjoiningCount(int x, int y, int& counter);
    void SetDeletePoins(int x, int y);
    void SetDeleteSpecialBlock();
    void Delete();
    void AllDeletePoin();
    void PlayChainSE();
    void PlayChainVibration();
    // The cell code of a poin object's name, or -1.
    static int GetPoinColor(const std::string& name);
    bool IsVibrationSpecialBlock(int erasedContinuously) const;
    bool IsCreateEffect() const;
    // The chain sound and the vibration (milliseconds, 0 for none) of a chain count.
    static std::string ChainSEKey(int chain);
    static int ChainVibrationMs(int chain);

    // --- special blocks and the ads poin (field_manager_blocks.cpp); positions are world points
    void OnHorizontalLineBlock(engine::Vec3 pos);
    void OnVerticalLineBlock(engine::Vec3 pos);
    void OnDiagonal_L_Block(engine::Vec3 pos);
    void OnDiagonal_R_Block(engine::Vec3 pos);
    void OnAroundBlock(engine::Vec3 pos);
    void OnAdsPoin(engine::Vec3 pos);
    CellIndex SearchIndex(engine::Vec3 targetPos);
    CellIndex SearchAdsPoinIndex(engine::Vec3 targetPos) const;
    void Delete_HorizontalLine(int height, int w);
    void Delete_VerticalLine(int h, int width);
    void Delete_Diagonal_L_Block(int height, int width);
    void Delete_Diagonal_R_Block(int height, int width);
    void Delete_Around_Block(int height, int width);
    void Delete_SpecialBlock(int height, int width);
    int GetDeleteSpecialBlockCount() const;

    // --- falling and settling (field_manager_fall.cpp)
    void Fall();
    void MoveFall();
    bool TopMoveFallPoin_Tap();
    bool TopMoveFallPoin_Flick();
    bool SuccessorMoveFallPoin(int height, int width);
    void FallTap();
    void FallFlick();
    // Moves every poin under an empty cell up by one row (rows 2 and below); true when one moved.
    bool GridPass();
    void InitFallFlg();

    // --- read access (the loop, the controllers, tests and the run summary)
    STATE state() const { return m_state; }
    void SetState(STATE s) { m_state = s; }
    int levelUpIndex() const { return m_levelUpIndex; }
    void SetLevelUpIndex(int index) { m_levelUpIndex = index; }
    int totalDeletePoins() const { return m_totalDeletePoins; }
    void SetTotalDeletePoins(int count) { m_totalDeletePoins = count; }
    float moveSpeed() const { return m_moveSpeed; }
    float elapsedTime() const { return m_elapsedTime; }
    bool isFall() const { return m_isFall; }
    void SetIsFall(bool f) { m_isFall = f; }
    bool isBeginDelete() const { return m_isBeginDelete; }
    bool isAllDelete() const { return m_isAllDelete; }
    bool isDeleteLevelUp() const { return m_isDeleteLevelUp; }
    const std::vector<PoinRef>& deletePoins() const { return m_deletePoins; }
    const std::vector<PoinRef>& touchSpecialBlock() const { return m_touchSpecialBlock; }
    bool fallFlg(int row, int column) const;

    // Counters for the run summary; the rules never read them.
    int throwCount() const { return m_throwCount; }
    int longestChain() const { return m_longestChain; }
    int clearedPoinCount() const { return m_clearedPoinCount; }

private:
    // Cell helpers that keep every access inside the grid.
    static int Rows();
    static int Cols();
    static bool InField(int row, int column);
    static int Code(int row, int column);
    static engine::GameObject* PoinAt(int row, int column);
    void EnsureFlagGrids();
    // The group count and the marking, with the first row a group may climb to.
    void CountGroup(int x, int y, int& counter, int topRow);
    void MarkGroup(int x, int y, int topRow);
    static void SetRemovalDrawOrder(engine::GameObject* poin);
    // The poin that rises into the gap under (i, c), its row j and its target; null when none moves.
    engine::GameObject* RisingPoin(int i, int c, int& j, engine::Vec3& target) const;
    // The y a poin rising into row `row` stops at (flick mode).
    float RowHeight(int row, int column) const;
    // Empties the cell and lists its object for removal.
    void TakeForDelete(int row, int column);
    // The area rule: an empty cell is skipped, a block is set off, anything else is taken.
    void TakeAreaCell(int row, int column);
    void TakeBlockCell(int row, int column);
    void OnSpecialBlock(engine::Vec3 pos, void (FieldManager::*area)(int, int));
    void SetFallPose(engine::GameObject* poin, bool falling);
    void UpdateFallSpeed();
    void ResetFallSpeed();
    bool DeletePhaseOne();
    bool DeletePhaseTwo();
    void EndThrow();
    int ChainCount() const;

    STATE m_state = STATE::CREATE;
    int m_totalDeletePoins = 0;
    int m_levelUpIndex = 0;
    float m_moveSpeed = MIN_FALL_SPD;
    float m_maxMoveTime = 1.0f;  // seconds to reach MAX_FALL_SPD
    float m_elapsedTime = 0;
    bool m_isBeginDelete = false;
    bool m_isDeleteAnimator = false;
    bool m_isFall = false;
    bool m_isAllDelete = false;
    bool m_isDeleteLevelUp = false;
    Grid<uint8_t> m_checkedFlg;
    Grid<uint8_t> m_fallFlg;
    std::vector<PoinRef> m_touchSpecialBlock;
    std::vector<PoinRef> m_deletePoins;
    std::vector<AnimatorRef> m_touchSpecialBlockAnimators;
    std::vector<AnimatorRef> m_deletePoinAnimators;

    int m_throwCount = 0;
    int m_longestChain = 0;
    int m_clearedPoinCount = 0;
    bool m_isLevelUpClear = false;  // the running step is a level-up clear: its blocks stay silent
};

}  // namespace bolubo

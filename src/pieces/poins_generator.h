#pragma once
// The enemy rows and every poin object of the field. The pattern side (poins_generator.cpp)
// builds blocks of colour codes ahead of time in a private creation field and keeps the accepted
// ones in a first-in first-out stock; the field side (poins_generator_field.cpp) turns the
// oldest block into poins, seeds special blocks and ads poins, breaks up ready-made groups and
// makes the player's poins.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "rules/cell_index.h"
#include "rules/field_data.h"
#include "rules/game_types.h"
#include "rules/grid.h"
#include "rules/singleton_component.h"

namespace bolubo {

class PoinsGenerator : public SingletonComponent<PoinsGenerator> {
public:
    static constexpr int CONNECT_VALUE = 3;             // group size the acceptance test counts
    static constexpr int MAX_CHECK_PATTERN = 16;        // rows of the growth-direction table
    static constexpr int MAX_LOOP_COUNT = 30;           // failed blocks before the snapshot is taken
    static constexpr int CHECK_STOCK_FPS = 5;           // the stock is topped up every fifth update
    static constexpr int MAX_SETPOINS_LOOP_COUNT = 120; // failed colour draws before one is forced
    static constexpr int MAX_STOCK = 30;
    static constexpr int MAX_PROBABILITY = 100;         // percent

    // Growth directions: 0 up (row - 1), 1 right, 2 down (row + 1), 3 left.
    static constexpr int m_checkPattern[MAX_CHECK_PATTERN][4] = {
        {0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 1, 3, 2},
        {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 0, 2, 3}, {1, 2, 0, 3},
        {2, 3, 0, 1}, {2, 0, 1, 3}, {2, 1, 3, 0}, {2, 3, 1, 0},
        {3, 0, 1, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 0, 2, 1},
    };

    using Pattern = Grid<int>;
    using PoinRef = engine::Ref<engine::GameObject>;

    // Allocates the creation grids with the field size current now.
    PoinsGenerator();

    // --- scene wiring
    // Template names by cell code (0 RED ... 11 ADS); an instance is named "<template>(Clone)".
    std::array<std::string, FieldData::MAX_POINS> m_poins;
    PoinRef m_poinsParent;                    // every field poin hangs under it
    PoinRef m_specialBlockAppearanceRateUI;   // the notice that more special blocks are coming

    // --- pattern generation
    // Round start: empty grids, five colours for a continued late score-attack round, notice
    // hidden, the first (deep) block.
    void Begin();
    // Every frame of PLAY, LEVEL_UP, OVER and ADS while not paused: stock, then the notice.
    void IUpdate();
    // A normal colour code of the current mode.
    int RandamColor(bool isOjamaPoin);
    // Stocks the top nLine rows of the creation field as a new pattern.
    void AddStock(int nLine);

    // Steps of the generation, public so that they can be measured and tested one by one.
    void StockCreatePattern(int nLine = FieldData::CREATE_VALUE);
    void SetEnemyField(int nLine);
    void SetConnectPoins(int y, int x, int color, int nLine);
    bool IsCreateEnemyPoins(int nLine);
    bool IsRepeatStockCreatePattern(int nLine);
    void InitCreateCheckedFlg();
    // Flood from column x, row y over the whole creation field; adds every unmarked cell of the
    // start cell's code to counter and marks it.
    void AllCreateCheck_AdjoiningCount(int x, int y, int& counter);
    void AddCreatePattern();
    void RandomDelete();
    void UpdateStock();

    // --- the field side
    // Hands the oldest pattern to the field, with the special blocks and ads poin seeded first.
    void Create_EnemyPoin();
    // Puts a poin into a cell: the given object (its code from its name), or a new instance of
    // the template for color. A poin that held the cell until now is destroyed.
    void SetFieldPoins(int height, int width, int color, engine::GameObject* obj = nullptr);
    void Create_NewPoin(int height, int width, int color, engine::Vec3 targetPos);
    // Gives every group of four or more normal colours a new colour, until none is left.
    void CheckCreate();
    // The player's next single poin at the launch point; not in the grid.
    engine::GameObject* Create_MyPoin();
    // The player's next pair, main first; not in the grid. The angle is not consulted.
    std::array<engine::GameObject*, 2> Create_MyPoins(POIN_ANGLE angle);
    // The ads poin of that cell becomes an ojama poin in place.
    void ChangeOjamaPoins(int height, int width);
    // Owes more special blocks silently (a level-up clear gives back the ones it removed).
    void SetSpecialBlockCount(int spBlock);
    // Owes more special blocks and raises the notice.
    void AddCreateSpecialBlockCount(int value);
    // The cell code of a poin object's name; logs and returns -1 for an unknown name.
    static int GetPoinColor(const std::string& color);
    // Hides the notice once the blocks it announced have moved on or gone.
    void CheckSpecialBlockAppearanceRate();

    void SetSpecialBlock(int nLine = FieldData::CREATE_VALUE);
    void SetAdsPoin(int nLine = FieldData::CREATE_VALUE);
    // Highest k of FieldData::PROBABILITY_LINE some field poin is below, or -1.
    int GetSpecialBlockProbablityLine() const;

    // --- read access (tests, the developer read-outs, the benchmark)
    const Grid<int>& createField() const { return m_createField; }
    Grid<int>& createField() { return m_createField; }
    const Grid<int>& noneStockField() const { return m_noneStockField; }
    const std::deque<Pattern>& createPattern() const { return m_createPattern; }
    std::deque<Pattern>& createPattern() { return m_createPattern; }
    const std::vector<PoinRef>& specialBlockAppearanceRateObj() const { return m_specialBlockAppearanceRateObj; }
    int loopCount() const { return m_loopCount; }
    int setPoinsLoopCount() const { return m_setPoinsLoopCount; }
    int fps() const { return m_fps; }
    int specialBlockProbability() const { return m_specialBlockProbability; }
    int createSpecialBlockCount() const { return m_createSpecialBlockCount; }
    int ojamaPoinProbability() const { return m_ojamaPoinProbability; }
    bool isFirstStocked() const { return m_isFirstStocked; }
    bool isScoreAttackChangeLevel() const { return m_isScoreAttackChangeLevel; }
    bool isSpcialBlockAppearanceRate() const { return m_isSpcialBlockAppearanceRate; }
    // Colour draws forced after MAX_SETPOINS_LOOP_COUNT failures since the round began.
    int forcedColorCount() const { return m_forcedColorCount; }

private:
    void EmptyCreateRows(int from, int to);
    // Group size at a cell with all marks cleared first.
    int FreshCount(int y, int x);
    // Code, object, parent, draw order, tag and walking pose of a field cell.
    void PlaceInField(int height, int width, engine::GameObject& obj);
    // A cell for a seeded special block or ads poin in rows 0..nLine-1; a busy cell is drawn
    // again while attempt is at most 9.
    CellIndex PickSeedCell(int nLine, int attempt) const;
    engine::GameObject* InstantiatePoin(int color, engine::Vec3 position);
    void ShowNotice(bool show);

    Grid<int> m_createField;
    Grid<int> m_noneStockField;
    Grid<uint8_t> m_createCheckedFlg;
    std::deque<Pattern> m_createPattern;  // index 0 is the oldest
    std::vector<PoinRef> m_specialBlockAppearanceRateObj;
    int m_loopCount = 0;
    int m_setPoinsLoopCount = 0;
    int m_fps = 0;
    int m_specialBlockProbability = 0;
    int m_createSpecialBlockCount = 0;
    int m_ojamaPoinProbability = 0;
    bool m_isFirstStocked = false;
    bool m_isScoreAttackChangeLevel = false;
    bool m_isSpcialBlockAppearanceRate = false;
    int m_forcedColorCount = 0;
    std::vector<int> m_floodStack;  // reused by the group count
};

}  // namespace bolubo

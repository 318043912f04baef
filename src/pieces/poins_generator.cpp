// Pattern side of the generator: blocks of colour codes with no ready-made group of four and
// many groups of three, kept in a stock ahead of the field's needs.
#include "pieces/poins_generator.h"

#include <algorithm>

#include "rules/game_data.h"

namespace bolubo {
namespace {

constexpr int NONE = FieldData::NONE;

// Highest colour code RandamColor may return, by mode; score attack gains the fifth colour
// once the level has reached FIVE_COLOR_LEVEL.
int HighestColor(bool fiveColorsInScoreAttack) {
    switch (GameData::ModeType) {
        case MODE_TYPE::EXPERT: return FieldData::PURPLE;
        case MODE_TYPE::SCORE_ATTACK: return fiveColorsInScoreAttack ? FieldData::PURPLE : FieldData::YELLOW;
        case MODE_TYPE::NORMAL: break;
    }
    return FieldData::YELLOW;
}

struct Step {
    int dRow, dColumn;
};
constexpr Step kDirections[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // up, right, down, left

}  // namespace

// The grids take the field's size at construction. m_createField is the workspace where blocks
// grow, and m_noneStockField is the fallback block.
PoinsGenerator::PoinsGenerator()
    : m_createField(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, NONE),
      m_noneStockField(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, NONE),
      m_createCheckedFlg(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, 0) {}

void PoinsGenerator::Begin() {
    m_createField.Fill(NONE);
    m_noneStockField.Fill(NONE);
    // A retry that resumes at or past the fifth colour's level must raise the flag before the
    // first block is made; otherwise UpdateStock would find the level reached and throw that block
    // away.
    if (GameData::RetryAdsFlg && GameData::ModeType == MODE_TYPE::SCORE_ATTACK &&
        GameData::User().UserLevel >= FieldData::FIVE_COLOR_LEVEL)
        m_isScoreAttackChangeLevel = true;
    ShowNotice(false);
    StockCreatePattern(FieldData::FIRST_CREATE_VALUE);
}

void PoinsGenerator::IUpdate() {
    UpdateStock();
    CheckSpecialBlockAppearanceRate();
}

int PoinsGenerator::RandamColor(bool isOjamaPoin) {
    const int highest = HighestColor(m_isScoreAttackChangeLevel);
    int code = 0;
    // Draws from all codes and rejects those not allowed, which leaves the allowed ones equally
    // likely. OJAMA lies above the colours and passes only when asked for.
    do {
        code = engine::Random::Range(0, FieldData::MAX_POINS);
    } while (code > highest && !(isOjamaPoin && code == FieldData::OJAMA));
    return code;
}

void PoinsGenerator::InitCreateCheckedFlg() { m_createCheckedFlg.Fill(0); }

// Adds the size of the same-code group around (x, y) to counter, using its own stack instead of
// recursion. A cell already flagged adds nothing, which lets a caller scan the whole grid and meet
// each group once. NONE is compared like a colour, so starting on an empty cell counts empty
// cells.
void PoinsGenerator::AllCreateCheck_AdjoiningCount(int x, int y, int& counter) {
    if (!m_createField.InBounds(y, x) || m_createCheckedFlg(y, x)) return;
    const int code = m_createField(y, x);
    const int cols = m_createField.cols();
    m_createCheckedFlg(y, x) = 1;
    ++counter;
    m_floodStack.clear();
    m_floodStack.push_back(y * cols + x);
    constexpr Step kVisitOrder[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // right, down, left, up
    while (!m_floodStack.empty()) {
        const int cell = m_floodStack.back();
        m_floodStack.pop_back();
        // Undoes the packing row * cols + column: with 7 columns, cell 17 is row 2, column 3.
        const int row = cell / cols, column = cell % cols;
        for (const Step& s : kVisitOrder) {
            const int r = row + s.dRow, c = column + s.dColumn;
            if (!m_createField.InBounds(r, c) || m_createCheckedFlg(r, c) || m_createField(r, c) != code) continue;
            // Flagged when pushed, not when popped, so a cell reachable from two neighbours is
            // neither stacked nor counted twice.
            m_createCheckedFlg(r, c) = 1;
            ++counter;
            m_floodStack.push_back(r * cols + c);
        }
    }
}

// Wipes the flags first, so it must not be called in the middle of a scan that relies on them,
// such as the one in IsCreateEnemyPoins.
int PoinsGenerator::FreshCount(int y, int x) {
    InitCreateCheckedFlg();
    int counter = 0;
    AllCreateCheck_AdjoiningCount(x, y, counter);
    return counter;
}

void PoinsGenerator::SetEnemyField(int nLine) {
    const int rows = std::min(nLine, m_createField.rows());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < m_createField.cols(); ++x) {
            // Already coloured by the growth of an earlier cell.
            if (m_createField(y, x) != NONE) continue;
            int color = 0;
            for (;;) {
                color = RandamColor(false);
                // The colour is put in on trial so the flood count can include it, then taken out
                // again; SetConnectPoins does the lasting placement.
                m_createField(y, x) = color;
                const int count = FreshCount(y, x);
                m_createField(y, x) = NONE;
                if (count < FieldData::CHAIN_VALUE) break;
                // On giving up, the counter stays at its limit. That tells SetConnectPoins to keep
                // the last colour even though it completes a group of CHAIN_VALUE.
                if (++m_setPoinsLoopCount >= MAX_SETPOINS_LOOP_COUNT) break;
            }
            SetConnectPoins(y, x, color, nLine);
        }
    }
}

// Places the colour, then calls itself on empty neighbours to grow a group. The cell that would
// bring the group to CHAIN_VALUE is taken back, so normal growth stops one short of it. A cell
// taken back lies ahead in SetEnemyField's scan, which gives it a colour of its own later.
void PoinsGenerator::SetConnectPoins(int y, int x, int color, int nLine) {
    m_createField(y, x) = color;
    if (FreshCount(y, x) >= FieldData::CHAIN_VALUE) {
        if (m_setPoinsLoopCount >= MAX_SETPOINS_LOOP_COUNT)
            ++m_forcedColorCount;  // no colour fitted: the four stays, the field re-colours it later
        else
            m_createField(y, x) = NONE;
        m_setPoinsLoopCount = 0;
        return;
    }
    const int rows = std::min(nLine, m_createField.rows());
    for (int i = 0; i < 4; ++i) {
        // The row is drawn anew for each i, so the four tries need not follow any one row of
        // m_checkPattern.
        const int k = engine::Random::Range(0, MAX_CHECK_PATTERN);
        const Step s = kDirections[m_checkPattern[k][i]];
        const int r = y + s.dRow, c = x + s.dColumn;
        // Growth never enters the rows beneath the new block.
        if (r < 0 || r >= rows || c < 0 || c >= m_createField.cols()) continue;
        if (m_createField(r, c) == NONE) SetConnectPoins(r, c, color, nLine);
    }
}

// Accepts a block with at least FIELD_WIDTH - 2 groups of exactly CONNECT_VALUE cells, for example
// 5 groups at a width of 7. The flags are cleared once, so further cells of a counted group give
// 0. A group that reaches below nLine is counted at its full size.
bool PoinsGenerator::IsCreateEnemyPoins(int nLine) {
    InitCreateCheckedFlg();
    const int rows = std::min(nLine, m_createField.rows());
    int groupsOfThree = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < m_createField.cols(); ++x) {
            int counter = 0;
            AllCreateCheck_AdjoiningCount(x, y, counter);
            if (counter == CONNECT_VALUE) ++groupsOfThree;
        }
    }
    return groupsOfThree >= FieldData::FIELD_WIDTH - 2;
}

// True means the rows were emptied for another try. With a MAX_LOOP_COUNT of 3, two failures lead
// to retries and the third gives up, keeping the rejected block as the fallback.
bool PoinsGenerator::IsRepeatStockCreatePattern(int nLine) {
    if (++m_loopCount < MAX_LOOP_COUNT) {
        EmptyCreateRows(0, nLine);
        return true;
    }
    m_loopCount = 0;
    m_noneStockField = m_createField;  // the field falls back on it when the stock runs dry
    return false;
}

// May return without adding to the stock, when the retries run out.
void PoinsGenerator::StockCreatePattern(int nLine) {
    for (;;) {
        SetEnemyField(nLine);
        if (IsCreateEnemyPoins(nLine)) {
            AddStock(nLine);
            return;
        }
        if (!IsRepeatStockCreatePattern(nLine)) return;
    }
}

void PoinsGenerator::AddCreatePattern() {
    m_createPattern.emplace_back(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, NONE);
}

void PoinsGenerator::AddStock(int nLine) {
    AddCreatePattern();
    // The rows from nLine down still hold the seam of the block before. They have served the
    // checks and must not be copied into this pattern.
    EmptyCreateRows(nLine, m_createField.rows());
    if (!m_isFirstStocked) {
        RandomDelete();
        m_isFirstStocked = true;
    }
    Pattern& pattern = m_createPattern.back();
    const int rows = std::min(pattern.rows(), m_createField.rows());
    const int cols = std::min(pattern.cols(), m_createField.cols());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (m_createField(y, x) != NONE) pattern(y, x) = m_createField(y, x);
    // The next block grows on top of this one's upper rows, so the no-four rule and the group
    // count see across the seam.
    constexpr int kSeam = FieldData::CREATE_VALUE;
    // With a CREATE_VALUE of 4, rows 0 to 3 are repeated in rows 4 to 7, and UpdateStock later
    // empties 0 to 3 for the next block.
    for (int y = 0; y < kSeam && y + kSeam < m_createField.rows() && y < rows; ++y)
        for (int x = 0; x < cols; ++x) m_createField(y + kSeam, x) = pattern(y, x);
}

// Gives the first block a ragged lower edge. Rows are taken bottom up and a cell goes only if the
// one below is empty, so no hole opens inside a column. In a block of FIRST_CREATE_VALUE rows, the
// last row loses about half its cells and the one above about a quarter.
void PoinsGenerator::RandomDelete() {
    const int bottom = FieldData::FIRST_CREATE_VALUE;
    for (int y = bottom; y >= bottom - 2; --y) {
        for (int x = 0; x < m_createField.cols(); ++x) {
            const int b = engine::Random::Range(0, 2);
            if (!m_createField.InBounds(y, x)) continue;
            const bool belowEmpty = !m_createField.InBounds(y + 1, x) || m_createField(y + 1, x) == NONE;
            if (m_createField(y, x) != NONE && b == 1 && belowEmpty) m_createField(y, x) = NONE;
        }
    }
}

void PoinsGenerator::UpdateStock() {
    ++m_fps;
    // At most one block is tried per CHECK_STOCK_FPS frames, which spreads the cost of the search.
    // While the stock is full the counter runs on to the next multiple.
    if (m_fps % CHECK_STOCK_FPS == 0 && static_cast<int>(m_createPattern.size()) < MAX_STOCK) {
        EmptyCreateRows(0, FieldData::CREATE_VALUE);
        StockCreatePattern(FieldData::CREATE_VALUE);
        m_fps = 0;
    }
    // Runs after the refill, so a block made just now with the old colours is dropped too. The
    // flag makes this happen once.
    if (GameData::ModeType == MODE_TYPE::SCORE_ATTACK && !m_isScoreAttackChangeLevel &&
        GameData::User().UserLevel >= FieldData::FIVE_COLOR_LEVEL) {
        m_createPattern.clear();  // four-colour blocks would hold the fifth colour back
        m_isScoreAttackChangeLevel = true;
    }
}

// Empties rows from up to but not including to. Both ends are clamped to the grid, and an empty
// range does nothing.
void PoinsGenerator::EmptyCreateRows(int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, m_createField.rows());
    for (int y = from; y < to; ++y)
        for (int x = 0; x < m_createField.cols(); ++x) m_createField(y, x) = NONE;
}

}  // namespace bolubo

// The pattern side of the generator: what every generated block looks like, over many seeds,
// and how the stock behaves.
#include <algorithm>
#include <set>

#include "pieces_fixture.h"

using namespace piecestest;
using bolubo::Grid;

namespace {

// Height of an ordinary block. In the work grid the rows it will rest on start at this index, so a
// group can cross from row kSeam - 1 into row kSeam.
constexpr int kSeam = FieldData::CREATE_VALUE;

// The tests work on the generator's own grids: createField, where a block is built and judged, and
// createPattern, the stock with its oldest block in front. FIELD_WIDTH is static and doubles as
// the acceptance threshold, so code that changes it must put 9 back before anything else runs.
class PatternTest : public PiecesTest {
protected:
    // A generator of its own, with the shared random generator seeded.
    PoinsGenerator& Fresh(uint32_t seed) {
        // The previous generator has to be gone before the next is created, and the Step lets the
        // pending destruction happen. Without it two generators would overlap.
        if (PoinsGenerator* old = PoinsGenerator::TryInstance()) {
            engine::Destroy(&old->gameObject());
            backend.Step();
        }
        // Seeded after the teardown, so the new generator's draws depend on the seed alone and not
        // on how many numbers earlier ones used.
        engine::Random::Seed(seed);
        auto* g = engine::GameObject::Create("PoinsGenerator")->AddComponent<PoinsGenerator>();
        for (int code = 0; code < FieldData::MAX_POINS; ++code) g->m_poins[static_cast<size_t>(code)] = bolubo::PoinTemplateName(code);
        g->m_poinsParent = parent();
        return *g;
    }

    void DrawCreateField(PoinsGenerator& g, const std::vector<std::string>& rows) {
        // Cells the rows do not mention stay NONE, so leftovers of an earlier drawing cannot join
        // a group. A fourth string lands in row 3, just beneath the block.
        g.createField().Fill(FieldData::NONE);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) g.createField()(static_cast<int>(r), static_cast<int>(c)) = CodeOf(rows[r][c]);
    }

    // Groups of exactly three the acceptance test finds in rows 0..2: the largest threshold it
    // accepts. The threshold is FIELD_WIDTH - 2, read at each call.
    int AcceptedGroups(PoinsGenerator& g) {
        // Stays -1 if even a threshold of zero is refused, which keeps that apart from a block
        // accepted with no threes.
        int groups = -1;
        // Width 2 asks for 0 groups, width 3 for 1, and so on. With seven threes, widths 2 to 9
        // pass and width 10, asking for 8, ends the loop, so the result is 9 - 2 = 7.
        for (int width = 2; width < 40; ++width) {
            FieldData::FIELD_WIDTH = width;
            if (!g.IsCreateEnemyPoins(kSeam)) break;
            groups = width - 2;
        }
        FieldData::FIELD_WIDTH = 9;
        return groups;
    }
};

// A block on top of the rows it was generated against (rows 0..2 of the pattern before it).
Grid<int> WithSeam(const Grid<int>& block, const Grid<int>& below) {
    // Only the top kSeam rows of the lower pattern are taken. For the deep first pattern this cuts
    // off the rest, so a group that runs further down appears smaller here than it is.
    Grid<int> g(2 * kSeam, block.cols(), FieldData::NONE);
    for (int r = 0; r < kSeam; ++r)
        for (int c = 0; c < block.cols(); ++c) {
            g(r, c) = block(r, c);
            g(r + kSeam, c) = below(r, c);
        }
    return g;
}

// Gives -1 for a grid without poins, which passes any upper bound; callers check separately that
// the rows are full.
int MaxCode(const Grid<int>& g) {
    int m = -1;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (g(r, c) != FieldData::NONE) m = std::max(m, g(r, c));
    return m;
}

// Not the opposite of RowEmpty: a partly filled row fails both, as the ragged rows of the first
// block may.
bool RowFull(const Grid<int>& g, int r) {
    for (int c = 0; c < g.cols(); ++c)
        if (g(r, c) == FieldData::NONE) return false;
    return true;
}
bool RowEmpty(const Grid<int>& g, int r) {
    for (int c = 0; c < g.cols(); ++c)
        if (g(r, c) != FieldData::NONE) return false;
    return true;
}

}  // namespace

TEST_F(PatternTest, AcceptanceCountsOnlyGroupsOfExactlyThreeThatStartInTheBlock) {
    // Seven groups of three in the block; the rest are pairs and singles.
    const std::vector<std::string> base = {
        "RRRBBBGGG",
        "YYYRRRBBY",
        "GGGYYYRRB",
    };
    struct Case {
        const char* what;
        std::string seamRow;
        int groups;
    };
    // The seam row lies under the block's last row, GGGYYYRRB. A G in column 0 makes GGG a four,
    // which no longer counts: 7 - 1 = 6. An R in column 6 turns the pair RR into a three: 7 + 1 =
    // 8.
    const Case cases[] = {
        {"seven threes", ".........", 7},
        {"the seam makes a three a four", "G........", 6},
        {"the seam completes a pair to three", "......R..", 8},
        {"a three wholly beneath the block", "...RRR...", 7},
    };
    PoinsGenerator& g = generator();
    for (const Case& c : cases) {
        std::vector<std::string> rows = base;
        rows.push_back(c.seamRow);
        DrawCreateField(g, rows);
        EXPECT_EQ(AcceptedGroups(g), c.groups) << c.what;
    }
    DrawCreateField(g, {"RBRBRBRBR", "BRBRBRBRB", "RBRBRBRBR"});
    EXPECT_EQ(AcceptedGroups(g), 0) << "singles only";
}

// Thousands of blocks over many seeds, in the four- and five-colour modes.
TEST_F(PatternTest, EveryStockedBlockHasNoFourAndEnoughThreesAcrossItsSeam) {
    constexpr int kSeeds = 80;
    const int width = FieldData::FIELD_WIDTH;
    const int first = FieldData::FIRST_CREATE_VALUE;
    // Tallied over both modes and all seeds and checked at the end, so the test fails if the rare
    // cases it is meant to cover never came up.
    int blocks = 0, forcedBlocks = 0, raggedBottom = 0, raggedAbove = 0, carriedFailures = 0;
    for (MODE_TYPE mode : {MODE_TYPE::NORMAL, MODE_TYPE::EXPERT}) {
        GameData::ModeType = mode;
        const int highest = mode == MODE_TYPE::NORMAL ? FieldData::YELLOW : FieldData::PURPLE;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            PoinsGenerator& g = Fresh(seed);
            g.Begin();
            ASSERT_EQ(g.createPattern().size(), 1u) << "seed " << seed;
            // Runs parallel to the stock: forced[i] tells whether pattern i needed a forced
            // colour. The indices match because nothing is taken from the stock in this loop.
            std::vector<bool> forced{g.forcedColorCount() > 0};

            // The deep first block: full down to its ragged bottom two rows, nothing below.
            const Grid<int>& deep = g.createPattern().front();
            for (int r = 0; r < first - 2; ++r) ASSERT_TRUE(RowFull(deep, r)) << Draw(deep, first);
            for (int r = first; r < deep.rows(); ++r) ASSERT_TRUE(RowEmpty(deep, r));
            for (int c = 0; c < width; ++c) {
                const bool bottomGone = deep(first - 1, c) == FieldData::NONE;
                const bool aboveGone = deep(first - 2, c) == FieldData::NONE;
                // Per column a gap in the last row alone is fine, and so are gaps in both rows. A
                // gap only in the upper one is not.
                EXPECT_TRUE(!aboveGone || bottomGone) << "a gap hangs over a poin\n" << Draw(deep, first);
                raggedBottom += bottomGone;
                raggedAbove += aboveGone;
            }
            EXPECT_LE(MaxCode(deep), highest);
            // Blocks with a forced colour are exempt from the group rules, here and below.
            if (!forced.back()) {
                for (int size : GroupSizes(deep, first)) ASSERT_LT(size, FieldData::CHAIN_VALUE) << Draw(deep, first);
            }

            while (g.createPattern().size() < PoinsGenerator::MAX_STOCK) {
                const size_t before = g.createPattern().size();
                const int forcedBefore = g.forcedColorCount();
                const int loopBefore = g.loopCount();
                g.UpdateStock();
                // An unchanged size is not an error. The loop simply goes on until the stock is
                // full.
                if (g.createPattern().size() == before) {
                    // Either not a fifth update, or a call that gave up after the 30th failure.
                    EXPECT_TRUE(g.loopCount() == 0 || g.loopCount() == loopBefore);
                    continue;
                }
                // A count above zero before the call means earlier calls left failures behind, and
                // this block was accepted on top of them. Acceptance does not set the count back.
                carriedFailures += loopBefore > 0;
                EXPECT_GE(g.loopCount(), loopBefore) << "failures are counted across calls";
                forced.push_back(g.forcedColorCount() > forcedBefore);
                const size_t i = g.createPattern().size() - 1;
                const Grid<int>& block = g.createPattern()[i];
                const Grid<int>& below = g.createPattern()[i - 1];
                ++blocks;
                for (int r = 0; r < kSeam; ++r) ASSERT_TRUE(RowFull(block, r)) << Draw(block, kSeam);
                for (int r = kSeam; r < block.rows(); ++r) ASSERT_TRUE(RowEmpty(block, r));
                ASSERT_LE(MaxCode(block), highest);
                const Grid<int> stacked = WithSeam(block, below);
                // A group at the seam can hold cells of both blocks, so a forced colour in either
                // one spoils the check.
                if (forced[i] || forced[i - 1]) {
                    ++forcedBlocks;
                    continue;
                }
                for (int size : GroupSizes(stacked, 2 * kSeam))
                    ASSERT_LT(size, FieldData::CHAIN_VALUE) << "seed " << seed << "\n" << Draw(stacked, 2 * kSeam);
                // Beneath the first small block lie more rows of the deep one than its top three.
                if (i < 2) continue;
                // Groups that reach into the top block, counted over the whole stack.
                const auto sizes = GroupSizes(stacked, kSeam, stacked.rows());
                // At least 9 - 2 = 7 groups of exactly three, the same threshold the generator
                // applies when it accepts a block.
                EXPECT_GE(std::count(sizes.begin(), sizes.end(), PoinsGenerator::CONNECT_VALUE), width - 2)
                    << Draw(stacked, 2 * kSeam);
            }
        }
    }
    // Two modes, 80 seeds and 29 blocks on top of each first one, with a stock of thirty, give
    // 4640.
    EXPECT_GT(blocks, 4000);
    // Under one in twenty: of 4640 blocks at most 231 may be skipped.
    EXPECT_LT(forcedBlocks * 20, blocks) << "forced colours should be rare, or this test checks little";
    EXPECT_GT(raggedBottom, 0);
    EXPECT_GT(raggedAbove, 0);
    // A gap in the upper row needs one below it, so this count cannot be the larger. Being
    // strictly smaller shows that some columns lack only their last poin.
    EXPECT_LT(raggedAbove, raggedBottom);
    EXPECT_GT(carriedFailures, 0) << "some block was accepted after failures of earlier calls";
}

TEST_F(PatternTest, ThirtiethFailureTakesTheSnapshotAndStocksNothing) {
    PoinsGenerator& g = Fresh(7);
    g.Begin();
    const size_t stocked = g.createPattern().size();
    // A threshold no block can reach: every attempt fails.
    FieldData::FIELD_WIDTH = 100;
    // Blocks are attempted on every fifth update, so five calls in a row contain one round of
    // attempts wherever the counter stands. The threshold is now 100 - 2 = 98 threes.
    g.UpdateStock();
    g.UpdateStock();
    g.UpdateStock();
    g.UpdateStock();
    g.UpdateStock();
    FieldData::FIELD_WIDTH = 9;
    EXPECT_EQ(g.createPattern().size(), stocked);
    EXPECT_EQ(g.loopCount(), 0);
    for (int r = 0; r < kSeam; ++r) EXPECT_TRUE(RowFull(g.noneStockField(), r));
    // The snapshot is the whole work grid of the last failed attempt, including the rows beneath
    // the block.
    for (int r = 0; r < g.createField().rows(); ++r)
        for (int c = 0; c < g.createField().cols(); ++c) ASSERT_EQ(g.noneStockField()(r, c), g.createField()(r, c));

    // With the stock used up, the field gets the snapshot's top rows.
    const Grid<int> snapshot = g.noneStockField();
    g.createPattern().clear();
    g.Create_EnemyPoin();
    EXPECT_TRUE(g.createPattern().empty());
    for (int r = 0; r < kSeam; ++r)
        for (int c = 0; c < 9; ++c) {
            const int code = FieldData::Field()(r, c);
            // Special blocks and ads poins are seeded into the top rows as well and may replace a
            // colour of the snapshot, hence the second condition.
            EXPECT_TRUE(code == snapshot(r, c) || code >= FieldData::HORIZONTAL_LINE) << FieldText(kSeam);
        }
    // The snapshot's lower rows served only to judge the seam and must not reach the field.
    for (int r = kSeam; r < FieldData::FIELD_HEIGHT; ++r) EXPECT_TRUE(RowEmpty(FieldData::Field(), r));
}

TEST_F(PatternTest, StockGrowsOnEveryFifthUpdateAndStopsAtThirty) {
    PoinsGenerator& g = Fresh(3);
    g.Begin();
    size_t size = g.createPattern().size();
    for (int update = 1; update <= 400; ++update) {
        g.UpdateStock();
        const size_t now = g.createPattern().size();
        // On a fifth update the size may also stay the same, because all attempts can fail. So
        // growth is only bounded here, and the final size is checked after 400 updates, 80 rounds
        // for the 29 blocks needed.
        if (update % PoinsGenerator::CHECK_STOCK_FPS != 0 || size == PoinsGenerator::MAX_STOCK)
            ASSERT_EQ(now, size) << "update " << update;
        else
            ASSERT_LE(now, size + 1);
        size = now;
    }
    EXPECT_EQ(size, static_cast<size_t>(PoinsGenerator::MAX_STOCK));
    // The field takes one; the next top-up replaces it.
    g.createPattern().pop_front();
    // Four rounds to replace one block, which leaves room for rounds that fail.
    for (int i = 0; i < 5 * 4; ++i) g.UpdateStock();
    EXPECT_EQ(g.createPattern().size(), static_cast<size_t>(PoinsGenerator::MAX_STOCK));
}

TEST_F(PatternTest, ColourDrawsFollowTheMode) {
    struct Case {
        MODE_TYPE mode;
        bool fiveColours;  // score attack past the switch
        int highest;
    };
    // The second row shows that a high level and the retry flag change nothing outside score
    // attack.
    const Case cases[] = {
        {MODE_TYPE::NORMAL, false, FieldData::YELLOW},
        {MODE_TYPE::NORMAL, true, FieldData::YELLOW},
        {MODE_TYPE::EXPERT, false, FieldData::PURPLE},
        {MODE_TYPE::SCORE_ATTACK, false, FieldData::YELLOW},
        {MODE_TYPE::SCORE_ATTACK, true, FieldData::PURPLE},
    };
    for (const Case& c : cases) {
        GameData::ModeType = c.mode;
        // Mode, flag and level must be set before Begin, which decides from them whether the round
        // starts with five colours.
        GameData::RetryAdsFlg = c.fiveColours;
        user().UserLevel = c.fiveColours ? FieldData::FIVE_COLOR_LEVEL : 0;
        PoinsGenerator& g = Fresh(11);
        g.Begin();  // a continued late score-attack round starts with five colours
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) seen.insert(g.RandamColor(false));
        std::set<int> expected;
        for (int code = 0; code <= c.highest; ++code) expected.insert(code);
        // Comparing whole sets checks both directions: no colour above the highest is drawn, and
        // none up to it is missing.
        EXPECT_EQ(seen, expected) << bolubo::ToString(c.mode) << " five=" << c.fiveColours;
    }
}

TEST_F(PatternTest, ScoreAttackDiscardsItsStockAndTurnsToFiveColoursAtLevel39) {
    GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
    user().UserLevel = 0;
    PoinsGenerator& g = Fresh(5);
    g.Begin();
    for (int i = 0; i < 200; ++i) g.UpdateStock();
    ASSERT_GE(g.createPattern().size(), 20u);
    for (const auto& p : g.createPattern()) ASSERT_LE(MaxCode(p), FieldData::YELLOW);
    EXPECT_FALSE(g.isScoreAttackChangeLevel());

    user().UserLevel = FieldData::FIVE_COLOR_LEVEL - 1;
    // Five calls include a stocking round, so the level just below the switch is tested on both
    // kinds of update.
    for (int i = 0; i < 5; ++i) g.UpdateStock();
    EXPECT_FALSE(g.isScoreAttackChangeLevel());

    user().UserLevel = FieldData::FIVE_COLOR_LEVEL;
    // This is update 206 since Begin, not a fifth one: the switch does not wait for a stocking
    // round, and no new block hides the emptied stock.
    g.UpdateStock();
    EXPECT_TRUE(g.isScoreAttackChangeLevel());
    EXPECT_TRUE(g.createPattern().empty()) << "every four-colour pattern is dropped";

    for (int i = 0; i < 150; ++i) g.UpdateStock();
    bool purple = false;
    // PURPLE is the highest colour code, so the maximum reveals it. One pattern that holds it is
    // enough, since a five-colour block need not contain every colour.
    for (const auto& p : g.createPattern()) purple |= MaxCode(p) == FieldData::PURPLE;
    EXPECT_TRUE(purple);
    // The switch happens once: going on never empties the stock again.
    const size_t size = g.createPattern().size();
    g.UpdateStock();
    EXPECT_GE(g.createPattern().size(), size);
}

// Special blocks: the exact cells each one clears, blocks setting each other off, the
// all-clear, and the animation events that show their blasts.
#include <algorithm>
#include <map>
#include <set>

#include "rules/animation_event.h"
#include "rules/cell_index.h"
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::CellIndex;
using bolubo::GameData;

namespace {

using Cells = std::set<std::pair<int, int>>;

// Tests share one path: FillField lays out a known field and records each poin's cell in cellOf_,
// Tap sets a block off, and EmptyCells or DeleteOrder reads what the tap took. RunClearing then
// plays the removal out.
class SpecialBlocks : public RoundTest {
protected:
    // Every cell holds a colour poin; the blocks given replace theirs.
    void FillField(const std::map<std::pair<int, int>, int>& blocks) {
        // The poins of an earlier fill go first.
        const auto& poins = FieldData::Poins();
        for (int r = 0; r < poins.rows(); ++r)
            for (int c = 0; c < poins.cols(); ++c)
                if (auto* p = poins(r, c).get()) engine::Destroy(p);
        // A frame passes between destroying the old poins and Initialize. The map is emptied too,
        // because its keys are the addresses of poins that are now gone.
        backend.Step();
        FieldData::Initialize();
        cellOf_.clear();
        for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
                auto it = blocks.find({r, c});
                // The formula gives neighbours different colours, so no group of equal poins can
                // add to what a block clears. The colour moves on by 1 along a row, by 2 down a
                // column, and by 3 or 1 along the diagonals, none a multiple of 5. Around (10,4),
                // colour 4, the cells below hold 0, 1 and 2.
                engine::GameObject* poin = Place(r, c, it != blocks.end() ? it->second : (2 * r + c) % 5);
                cellOf_[poin] = {r, c};
            }
    }
    // Reads the code grid, not the poin objects. A tap marks its cells NONE at once, so this gives
    // the cleared area before any removal has been played.
    Cells EmptyCells() const {
        Cells out;
        for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c)
                if (FieldData::Field()(r, c) == FieldData::NONE) out.insert({r, c});
        return out;
    }
    engine::Vec3 SlotOf(int r, int c) const { return FieldData::FieldPos()(r, c); }
    // The handlers receive only a position, so the cell's own slot position is passed. The state
    // is set to FLICK first because a tap in another state such as CREATE is ignored. A code
    // outside the five leaves just the state change.
    void Tap(int code, int r, int c) {
        field().SetState(STATE::FLICK);
        const engine::Vec3 pos = SlotOf(r, c);
        switch (code) {
            case FieldData::HORIZONTAL_LINE: field().OnHorizontalLineBlock(pos); break;
            case FieldData::VERTICAL_LINE: field().OnVerticalLineBlock(pos); break;
            case FieldData::DIAGONAL_L: field().OnDiagonal_L_Block(pos); break;
            case FieldData::DIAGONAL_R: field().OnDiagonal_R_Block(pos); break;
            case FieldData::AROUND: field().OnAroundBlock(pos); break;
        }
    }
    // Keeps the order of the delete list and any repeats, which EmptyCells cannot show. A listed
    // poin that the last FillField did not place makes at() throw.
    std::vector<std::pair<int, int>> DeleteOrder() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& p : field_const().deletePoins()) out.push_back(cellOf_.at(p.get()));
        return out;
    }
    const FieldManager& field_const() const { return *FieldManager::Instance(); }

    // Holds the cell each poin was placed in at the last fill. It is not updated when poins move
    // or are replaced.
    std::map<const engine::GameObject*, std::pair<int, int>> cellOf_;
};

// Both ends are included, so Column(4, 4, last) starts at row 4 and contains row last.
Cells Column(int c, int from, int to) {
    Cells out;
    for (int r = from; r <= to; ++r) out.insert({r, c});
    return out;
}
Cells Row(int r) {
    Cells out;
    for (int c = 0; c < 9; ++c) out.insert({r, c});
    return out;
}
// Starts at the topmost cell and goes down; dc is 1 to lean right and -1 to lean left.
// Diagonal(last - 8, 8, -1, 9) runs from column 8 down to (last, 0).
Cells Diagonal(int r, int c, int dc, int count) {
    Cells out;
    for (int k = 0; k < count; ++k) out.insert({r + k, c + dc * k});
    return out;
}
// Takes its set by value, so the caller's stays as it was; a cell already present is not added
// twice.
Cells Plus(Cells a, std::initializer_list<std::pair<int, int>> more) {
    a.insert(more);
    return a;
}

// The block stands at row and column, and cleared includes that cell.
struct AreaCase {
    const char* name;
    int code;
    int row, column;
    Cells cleared;
};

}  // namespace

TEST_F(SpecialBlocks, EachBlockClearsItsExactArea) {
    // The literal rows in the table below, such as {4, 7}, are right only while the chain rows
    // start at row 4, so the test stops here if that changes.
    ASSERT_EQ(FieldData::START_VALUE, 4);
    const int last = FieldData::FIELD_HEIGHT - 1;
    // Diagonal L keeps row minus column: 6 from (10,4), giving (6,0) to (14,8). From (5,8) it
    // reaches (4,7) and stops, since the next cell would be in row 3. Diagonal R keeps the sum: 14
    // from (10,4). From (4,0) it has nowhere to go, up or down, and clears only itself. A vertical
    // line at (2,0) leaves row 3 standing.
    const AreaCase cases[] = {
        {"horizontal line in a chain row", FieldData::HORIZONTAL_LINE, 10, 4, Row(10)},
        {"horizontal line above the chain rows takes its whole row", FieldData::HORIZONTAL_LINE, 2, 7, Row(2)},
        {"vertical line from the first chain row to the bottom", FieldData::VERTICAL_LINE, 10, 4, Column(4, 4, last)},
        {"vertical line above the chain rows: itself and the chain rows", FieldData::VERTICAL_LINE, 2, 0,
         Plus(Column(0, 4, last), {{2, 0}})},
        {"diagonal L steps up-left to the edge", FieldData::DIAGONAL_L, 10, 4,
         {{6, 0}, {7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}}},
        {"diagonal L stops at the first chain row", FieldData::DIAGONAL_L, 5, 8, {{4, 7}, {5, 8}}},
        {"diagonal L in the bottom right corner", FieldData::DIAGONAL_L, last, 8, Diagonal(last - 8, 0, 1, 9)},
        {"diagonal R steps up-right to the edge", FieldData::DIAGONAL_R, 10, 4,
         {{6, 8}, {7, 7}, {8, 6}, {9, 5}, {10, 4}, {11, 3}, {12, 2}, {13, 1}, {14, 0}}},
        {"diagonal R in the bottom left corner", FieldData::DIAGONAL_R, last, 0, Diagonal(last - 8, 8, -1, 9)},
        {"diagonal R in the top chain row's left corner", FieldData::DIAGONAL_R, 4, 0, {{4, 0}}},
        {"around block inside the field", FieldData::AROUND, 10, 4,
         {{9, 3}, {9, 4}, {9, 5}, {10, 3}, {10, 4}, {10, 5}, {11, 3}, {11, 4}, {11, 5}}},
        {"around block in column 0", FieldData::AROUND, 10, 0, {{9, 0}, {9, 1}, {10, 0}, {10, 1}, {11, 0}, {11, 1}}},
        {"around block in the first chain row skips the row above", FieldData::AROUND, 4, 4,
         {{4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}},
        {"around block in the bottom right corner", FieldData::AROUND, last, 8,
         {{last - 1, 7}, {last - 1, 8}, {last, 7}, {last, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillField({{{c.row, c.column}, c.code}});
        // Both recordings run on across cases, so they are emptied to leave this tap's vibration
        // as the only one in the list.
        backend.device.vibrations.clear();
        backend.audio.events.clear();
        Tap(c.code, c.row, c.column);
        EXPECT_EQ(EmptyCells(), c.cleared);
        // EmptyCells is a set and would hide a poin listed twice; comparing the sizes shows it.
        EXPECT_EQ(field().deletePoins().size(), c.cleared.size());
        ASSERT_EQ(field().touchSpecialBlock().size(), 1u);
        EXPECT_EQ(cellOf_.at(field().touchSpecialBlock()[0].get()), std::make_pair(c.row, c.column));
        EXPECT_EQ(field().state(), STATE::DELETE);
        EXPECT_EQ(backend.device.vibrations, std::vector<int>{50});
        // The running count of listed poins reached the score record.
        EXPECT_EQ(score().DeleteCount(), static_cast<int>(c.cleared.size()));
        // The tap leaves the field in DELETE, so the removal is played out before the next case
        // refills the field.
        RunClearing();
    }
}

TEST_F(SpecialBlocks, ABlockInsideAnAreaGoesOffAtOnceDepthFirst) {
    const int last = FieldData::FIELD_HEIGHT - 1;
    FillField({{{10, 0}, FieldData::HORIZONTAL_LINE}, {{10, 4}, FieldData::VERTICAL_LINE}});
    Tap(FieldData::HORIZONTAL_LINE, 10, 0);

    // The row is listed from column 0 until it meets the vertical block at (10,4). That block's
    // whole column comes next, and only then columns 5 to 8 of the row.
    std::vector<std::pair<int, int>> expected = {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4}};
    // Row 10 is left out because (10,4) is already listed; a cell shared by two areas appears
    // once.
    for (int r = 4; r <= last; ++r)
        if (r != 10) expected.push_back({r, 4});
    for (int c = 5; c < 9; ++c) expected.push_back({10, c});
    EXPECT_EQ(DeleteOrder(), expected);
    ASSERT_EQ(field().touchSpecialBlock().size(), 2u);
    EXPECT_EQ(cellOf_.at(field().touchSpecialBlock()[0].get()), std::make_pair(10, 0));
    EXPECT_EQ(cellOf_.at(field().touchSpecialBlock()[1].get()), std::make_pair(10, 4));
    EXPECT_EQ(CountEffect("PushSpecialBlockSE"), 1);

    RunClearing();
    // Cell (11,0) lies in a chain row but outside both row 10 and column 4, so only an all-clear
    // would have emptied it.
    EXPECT_FALSE(EmptyCells().count({11, 0})) << "two blocks are no all-clear";
    EXPECT_EQ(score().Chain(), 0) << "blocks alone show no chain";
    EXPECT_EQ(field().totalDeletePoins(), 0) << "blocks alone count nothing toward the level";
}

TEST_F(SpecialBlocks, ThreeBlocksMakeAnAllClearThatCountsOneLevel) {
    const int last = FieldData::FIELD_HEIGHT - 1;
    // The tapped row reaches (10,4), whose column in turn reaches (20,4), so one tap sets off all
    // three.
    FillField({{{10, 0}, FieldData::HORIZONTAL_LINE}, {{10, 4}, FieldData::VERTICAL_LINE}, {{20, 4}, FieldData::AROUND}});
    const auto above = Read(0, FieldData::START_VALUE);
    // The count is taken before the tap because the check at the end compares the difference, not
    // the total.
    const int owed = generator().createSpecialBlockCount();
    Tap(FieldData::HORIZONTAL_LINE, 10, 0);
    ASSERT_EQ(field().touchSpecialBlock().size(), 3u);
    EXPECT_TRUE(field().IsVibrationSpecialBlock(1));
    EXPECT_TRUE(field().IsVibrationSpecialBlock(2));
    EXPECT_FALSE(field().IsVibrationSpecialBlock(3)) << "only the last of three blasts vibrates long";
    EXPECT_TRUE(field().IsCreateEffect());

    // The blocks play their removal one after another.
    std::vector<engine::Animator*> blocks;
    // The animators are collected in the order the blocks went off, which is the order the
    // removals are expected to play in.
    for (const auto& b : field().touchSpecialBlock()) blocks.push_back(b->GetComponent<engine::Animator>());
    field().Delete();
    backend.Step();
    EXPECT_EQ(blocks[0]->currentStateName(), "Remove");
    EXPECT_EQ(blocks[1]->currentStateName(), "Idle");
    // The first block's removal must run to its end before the second starts, so the third is
    // still idle after these frames.
    for (int f = 0; f < kRemoveFrames; ++f) {
        field().Delete();
        backend.Step();
    }
    EXPECT_TRUE(GameData::FinishedAnim("Remove", blocks[0]));
    EXPECT_EQ(blocks[1]->currentStateName(), "Remove");
    EXPECT_EQ(blocks[2]->currentStateName(), "Idle");

    RunClearing();
    for (int r = FieldData::START_VALUE; r <= last; ++r) EXPECT_EQ(Read(r, 1)[0], ".........") << "row " << r;
    EXPECT_EQ(Read(0, FieldData::START_VALUE), above) << "rows above the chain rows stay";
    EXPECT_EQ(score().Chain(), FieldData::ALL_DELETE_CHAIN);
    EXPECT_EQ(field().totalDeletePoins(), 12) << "a whole level's worth at level 1";
    EXPECT_EQ(generator().createSpecialBlockCount() - owed, 1);
    // The list is compared whole, so it also shows that these blocks sound no blast. The blast
    // test below builds blocks whose removal clip carries the event.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"PushSpecialBlockSE", "ChainSE_5"}));
    EXPECT_EQ(backend.device.vibrations, std::vector<int>{50}) << "no chain vibration when blocks went off";
}

TEST_F(SpecialBlocks, BlocksKeepTheirEffectsOnlyWhileTheStepAllowsThem) {
    FillField({{{10, 4}, FieldData::AROUND}});
    Tap(FieldData::AROUND, 10, 4);
    EXPECT_TRUE(field().IsCreateEffect());
    EXPECT_TRUE(field().IsVibrationSpecialBlock(7));
    // Steps only as far as the moment the removal begins, so that the flags can be read in the
    // middle of the clear. The loop has no frame limit.
    while (!field().isBeginDelete()) {
        field().Delete();
        backend.Step();
    }
    // This flag is true after an ordinary tap as well, so it cannot be what turns the block
    // effects off.
    EXPECT_TRUE(field().isDeleteLevelUp()) << "blocks alone are no colour chain";
    EXPECT_TRUE(field().IsCreateEffect()) << "only a level-up clear silences blocks";
    RunClearing();
    EXPECT_TRUE(field().IsCreateEffect());

    Draw(FieldData::START_VALUE, {"-"});
    // From this call until the clear has been played out, IsCreateEffect answers false; afterwards
    // it is true again.
    field().SetDeleteLevelUp(2);
    EXPECT_FALSE(field().IsCreateEffect());
    RunClearing();
    EXPECT_TRUE(field().IsCreateEffect());
}

// Each block's removal clip carries its blast event, as the shipped blocks do: every block set
// off sounds, however many went off together; the blocks a level-up clear takes stay silent.
TEST_F(SpecialBlocks, EveryBlockSetOffBlastsAndOnlyALevelUpClearIsSilent) {
    // blocks maps a cell to the code placed there, and blasts is the number of explosion sounds
    // expected for the whole clear.
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, int> blocks;
        bool levelUpClear;
        int blasts;
    };
    const int top = FieldData::START_VALUE;
    const Case cases[] = {
        {"one block", {{{10, 4}, FieldData::AROUND}}, false, 1},
        {"a block sets off a second", {{{10, 0}, FieldData::HORIZONTAL_LINE}, {{10, 4}, FieldData::VERTICAL_LINE}}, false, 2},
        {"three blocks: the all-clear",
         {{{10, 0}, FieldData::HORIZONTAL_LINE}, {{10, 4}, FieldData::VERTICAL_LINE}, {{20, 4}, FieldData::AROUND}},
         false, 3},
        {"two blocks in the rows of a level-up clear", {{{top, 1}, FieldData::HORIZONTAL_LINE}, {{top + 1, 6}, FieldData::AROUND}},
         true, 0},
    };
    // Holds only the codes used in the cases above. A case with a diagonal block needs an entry
    // here, or at() throws.
    static const std::map<int, const char*> kTrigger = {
        {FieldData::HORIZONTAL_LINE, bolubo::AnimationEvent::HORIZONTAL_LINE_TRIGGER},
        {FieldData::VERTICAL_LINE, bolubo::AnimationEvent::VERTICAL_LINE_TRIGGER},
        {FieldData::AROUND, bolubo::AnimationEvent::AROUND_TRIGGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillField({});
        for (const auto& [cell, code] : c.blocks) {
            // Each block gets its own copy of the controller, because the event put into its
            // Remove state depends on its code.
            auto controller = std::make_shared<engine::AnimatorController>(*PoinController());
            for (auto& state : controller->states)
                if (state.name == "Remove") state.events = {{0.5f, kTrigger.at(code)}};
            // The colour poin from FillField makes way for a block built by hand. cellOf_ does not
            // learn of the new object, so DeleteOrder cannot be used in this test.
            engine::Destroy(FieldData::Poins()(cell.first, cell.second).get());
            auto* block = engine::GameObject::Create(FieldData::PoinName(code));
            block->SetTag(FieldData::ENEMY_POIN_TAG);
            block->transform().SetPosition(SlotOf(cell.first, cell.second));
            block->AddComponent<engine::SpriteRenderer>("poin", 0);
            block->AddComponent<engine::Animator>(controller);
            block->AddComponent<bolubo::AnimationEvent>();
            // The code grid and the poin grid must both be set for the cell, or they would
            // disagree about what stands there.
            FieldData::Field()(cell.first, cell.second) = code;
            FieldData::Poins()(cell.first, cell.second) = block;
        }
        backend.audio.events.clear();
        if (c.levelUpClear) {
            field().SetDeleteLevelUp(2);
        } else {
            // The map is sorted by row and then column, so the first entry is the block to tap. In
            // the cases with several blocks that is (10,0), whose row reaches the others.
            const auto& [cell, code] = *c.blocks.begin();
            Tap(code, cell.first, cell.second);
            ASSERT_EQ(field().touchSpecialBlock().size(), c.blocks.size());
        }
        // A clear must really have run; otherwise the level-up case would find its zero blasts
        // without testing anything.
        ASSERT_GT(RunClearing(), 0);
        backend.Steps(10);
        EXPECT_EQ(CountEffect("ExplosionSpecialBlockSE"), c.blasts);
    }
}

TEST_F(SpecialBlocks, TapsAreTakenOnlyWhileAiming) {
    FillField({{{10, 4}, FieldData::VERTICAL_LINE}});
    field().SetState(STATE::CREATE);
    // The handler is called directly because Tap would first set the state to FLICK.
    field().OnVerticalLineBlock(SlotOf(10, 4));
    EXPECT_TRUE(EmptyCells().empty());
    EXPECT_EQ(field().state(), STATE::CREATE);
    EXPECT_TRUE(backend.device.vibrations.empty());
}

TEST_F(SpecialBlocks, ATapThatMatchesNoPoinIsLoggedAndTakesCellZero) {
    FillField({});
    field().SetState(STATE::FLICK);
    field().OnAroundBlock({100, 100, 0});
    EXPECT_TRUE(engine::Log::Contains("indexが見つかりませんでした。"));
    EXPECT_TRUE(field().touchSpecialBlock().empty());
    // The area around (0,0) is cut off at the top and left edges, which leaves four of its nine
    // cells. A colour poin stands there, so no block is recorded as touched.
    EXPECT_EQ(EmptyCells(), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(SpecialBlocks, AnimationEventsShowBlastsAndDriveTheBanners) {
    auto* blockObject = engine::GameObject::Create("block");
    auto* events = blockObject->AddComponent<bolubo::AnimationEvent>();

    events->OnAnimationEvent("HorizontalLineTrigger");
    EXPECT_EQ(CountEffect("ExplosionSpecialBlockSE"), 1);

    // A level-up clear keeps its blocks silent.
    Draw(FieldData::START_VALUE, {"-"});
    field().SetDeleteLevelUp(2);
    ASSERT_FALSE(field().IsCreateEffect());
    events->OnAnimationEvent("VerticalLineTrigger");
    // The count goes on from the first trigger, so a total still at 1 means the second one made no
    // sound.
    EXPECT_EQ(CountEffect("ExplosionSpecialBlockSE"), 1);
    RunClearing();

    auto* banner = bolubo::ScoreManager::Instance();
    // Starting the banner makes IsLevelUpFinishedAnim false, and the trigger sent next turns it
    // true.
    banner->SetAnimation("LevelUp", true);
    ASSERT_FALSE(banner->IsLevelUpFinishedAnim());
    events->OnAnimationEvent("LevelUp_Trigger");
    EXPECT_TRUE(banner->IsLevelUpFinishedAnim());

    events->OnAnimationEvent("PlayGameStartSE");
    // A name with no meaning here is passed in to show that it does not add to the sound counted
    // next.
    events->OnAnimationEvent("SomethingElse");
    EXPECT_EQ(CountEffect("OpeningSE"), 1);

    // Through a clip's own event.
    blockObject->AddComponent<engine::Animator>(OneShotController("GameOver", 6, {{0.5f, "PlayGameOverSE"}}));
    // The animator sits on the same object as the AnimationEvent component, so stepping the clip
    // delivers its event there without a direct call.
    backend.Steps(10);
    EXPECT_EQ(CountEffect("GameOverSE"), 1);
}

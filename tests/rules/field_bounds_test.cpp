// Whatever the field holds, and whatever cell an operation is given, no access leaves the grid.
// A grid access outside it throws only in builds without NDEBUG (release builds leave the hot
// loops unchecked), so these run in the debug sanitizer build and skip, saying so, elsewhere.
#include <random>

#include "platform/internal/engine.h"
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::GameData;

namespace {

#ifdef NDEBUG
#define SKIP_WITHOUT_GRID_CHECKS() GTEST_SKIP() << "grid accesses are checked only without NDEBUG; the sanitizer build runs this"
#else
#define SKIP_WITHOUT_GRID_CHECKS() static_cast<void>(0)
#endif

class FieldBounds : public RoundTest {
protected:
    // Random codes, including the transient DELETE mark, with an object in every occupied cell.
    void RandomField(std::mt19937& rng, int rows, int cols) {
        for (auto* object : engine::Runtime::AllObjects())
            if (object->CompareTag(FieldData::ENEMY_POIN_TAG)) engine::Destroy(object);
        backend.Step();
        FieldData::FIELD_HEIGHT = rows;
        FieldData::FIELD_WIDTH = cols;
        FieldData::Initialize();
        const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, FieldData::DELETE, FieldData::NONE, FieldData::NONE};
        std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(codes)) - 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (const int code = codes[pick(rng)]; code != FieldData::NONE) {
                    Place(r, c, code == FieldData::DELETE ? FieldData::RED : code);
                    FieldData::Field()(r, c) = code;
                }
    }

    void EveryOperation(int rows, int cols) {
        FieldManager& f = field();
        const int probes[][2] = {{-1, -1}, {0, 0}, {rows - 1, cols - 1}, {rows, cols}, {rows / 2, cols / 2}, {-100, 3}, {3, 1000}};
        for (const auto& p : probes) {
            const int r = p[0], c = p[1];
            int counter = 0;
            f.InitCheckedFlg();
            f.CheckAdjoiningCount(c, r, counter);
            f.AllCheck_AdjoiningCount(c, r, counter);
            f.SetDeletePoins(c, r);
            f.SetState(STATE::FLICK);
            f.Delete_HorizontalLine(r, c);
            f.Delete_VerticalLine(r, c);
            f.Delete_Diagonal_L_Block(r, c);
            f.Delete_Diagonal_R_Block(r, c);
            f.Delete_Around_Block(r, c);
            f.Delete_SpecialBlock(r, c);
            f.SuccessorMoveFallPoin(r, c);
        }
        f.OnVerticalLineBlock({0, 0, 0});
        f.SetDeleteSpecialBlock();
        f.SetDeleteLevelUp(1 << 30);
        f.TopMoveFallPoin_Tap();
        f.TopMoveFallPoin_Flick();
        f.GridPass();
        f.IsGamePlaying();
        f.SetState(STATE::CHECK_CHAIN);
        f.CheckChain();
        f.AllDeletePoin();
        for (int frame = 0; frame < 12; ++frame) {
            f.IUpdate();
            backend.Step();
        }
    }
};

}  // namespace

TEST_F(FieldBounds, NoOperationLeavesTheGrid) {
    SKIP_WITHOUT_GRID_CHECKS();
    std::mt19937 rng(20240611);
    const int sizes[][2] = {{40, 9}, {6, 3}, {1, 1}, {2, 12}, {12, 8}};
    const int startValues[] = {4, 0, -3, 100};
    for (const auto& size : sizes) {
        for (int s : startValues) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " start " + std::to_string(s));
            for (int round = 0; round < 3; ++round) {
                RandomField(rng, size[0], size[1]);
                FieldData::START_VALUE = s;
                GameData::InputType = round % 2 ? bolubo::INPUT_TYPE::FLICK : bolubo::INPUT_TYPE::TAP;
                EXPECT_NO_THROW(EveryOperation(size[0], size[1]));
            }
        }
    }
}

TEST_F(FieldBounds, GridsOfDifferentSizesAreReadOnlyWhereTheyOverlap) {
    SKIP_WITHOUT_GRID_CHECKS();
    // A field code grid smaller than the object grid (and the other way round) after a width change.
    FieldData::Initialize();
    Draw(10, {"RRRR", "o-*|"});
    FieldData::SetField(bolubo::Grid<int>(12, 3, FieldData::RED));
    EXPECT_NO_THROW(EveryOperation(12, 3));
    FieldData::SetField(bolubo::Grid<int>(60, 14, FieldData::BLUE));
    EXPECT_NO_THROW(EveryOperation(60, 14));
}

// The field side of the generator: handing patterns over, seeding special blocks and ads
// poins, breaking up ready-made groups, the player's poins and the notice.
#include <set>

#include "pieces/ads_poin.h"
#include "pieces_fixture.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"

using namespace piecestest;

namespace {

class FieldSideTest : public PiecesTest {
protected:
    // Moves the poin of a cell to a world height (the probability line reads object heights).
    void SetY(int row, int column, float y) {
        engine::GameObject* poin = PoinAt(row, column);
        engine::Vec3 p = poin->transform().position();
        poin->transform().SetPosition({p.x, y, 0});
    }
    void ClearField() {
        for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
                if (engine::GameObject* g = PoinAt(r, c)) engine::Destroy(g);
                FieldData::Field()(r, c) = FieldData::NONE;
                FieldData::Poins()(r, c).reset();
            }
        backend.Step();
    }
    int CountCodes(int fromRow, int toRow, bool (*pick)(int)) const {
        int n = 0;
        for (int r = fromRow; r < toRow; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) n += pick(FieldData::Field()(r, c));
        return n;
    }
    // Destroys whatever the top three rows hold and empties them.
    void ClearTop() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
                if (engine::GameObject* g = PoinAt(r, c)) engine::Destroy(g);
                FieldData::Field()(r, c) = FieldData::NONE;
                FieldData::Poins()(r, c).reset();
            }
    }
    static bool IsBlock(int code) { return FieldData::IsSpecialBlock(code); }
    static bool IsAds(int code) { return code == FieldData::ADS; }
};

}  // namespace

TEST_F(FieldSideTest, SetFieldPoinsMakesAFieldPoinAtTheSlot) {
    generator().SetFieldPoins(5, 3, FieldData::GREEN);
    engine::GameObject* poin = PoinAt(5, 3);
    ASSERT_NE(poin, nullptr);
    EXPECT_EQ(FieldData::Field()(5, 3), FieldData::GREEN);
    EXPECT_EQ(poin->name(), FieldData::GREEN_POIN);
    EXPECT_EQ(poin->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_EQ(poin->transform().parent(), &parent()->transform());
    const engine::Vec2 slot = FieldData::FieldPos()(5, 3);
    EXPECT_NEAR(poin->transform().position().x, slot.x, 1e-5f);
    EXPECT_NEAR(poin->transform().position().y, slot.y, 1e-5f);
    EXPECT_FLOAT_EQ(poin->transform().localScale().x, FieldData::POINS_SIZE);
    EXPECT_FLOAT_EQ(poin->GetComponent<engine::CircleCollider2D>()->radius, FieldData::POINS_RADIUS);
    EXPECT_TRUE(poin->GetComponent<engine::CircleCollider2D>()->isTrigger);
    EXPECT_EQ(poin->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
    auto* animator = poin->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->GetBool("Walk"));
    backend.Step();
    EXPECT_EQ(animator->currentStateName(), "Walk");

    // A thrown poin joins with its own object; its code comes from its name.
    engine::GameObject* thrown = engine::Templates::Instantiate("purple_poin", {0, -3.6f, 0});
    thrown->SetTag(FieldData::PLAYER_POIN_TAG);
    generator().SetFieldPoins(6, 3, 0, thrown);
    EXPECT_EQ(FieldData::Field()(6, 3), FieldData::PURPLE);
    EXPECT_EQ(PoinAt(6, 3), thrown);
    EXPECT_EQ(thrown->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_EQ(thrown->GetComponent<engine::SpriteRenderer>()->sortingOrder, 6);

    // An unknown name is logged and stored as -1.
    engine::GameObject* stranger = engine::GameObject::Create("stone");
    generator().SetFieldPoins(7, 3, 0, stranger);
    EXPECT_EQ(FieldData::Field()(7, 3), -1);
    EXPECT_TRUE(engine::Log::Contains("該当のポインが見つかりませんでした。"));
}

TEST_F(FieldSideTest, ProbabilityLineFollowsTheLowestPoin) {
    struct Case {
        float y;  // height of the one poin in the field; NAN for an empty field
        int line;
    };
    const Case cases[] = {{9.0f, -1}, {2.0f, -1}, {1.0f, 0}, {0.0f, 0}, {-0.5f, 1}, {-1.5f, 1}, {-2.0f, 2}};
    for (const Case& c : cases) {
        ClearField();
        EXPECT_EQ(generator().GetSpecialBlockProbablityLine(), -1);
        Paint({"RBGY"});
        Paint({"Y"}, 14);
        SetY(14, 0, c.y);
        EXPECT_EQ(generator().GetSpecialBlockProbablityLine(), c.line) << "y " << c.y;
    }
}

TEST_F(FieldSideTest, SpecialBlockAndAdsChancesAreDrawnFromTheirBands) {
    struct Case {
        float lowestY;  // above 2.0 means no poin below the first line
        int level;
        int blockLow, blockHigh, adsLow, adsHigh;
    };
    const Case cases[] = {
        {5.0f, 0, 5, 15, 1, 5},     {1.0f, 0, 20, 35, 1, 5},   {-1.0f, 59, 40, 65, 1, 5},
        {-2.0f, 60, 90, 95, 1, 7}, {5.0f, 199, 5, 15, 1, 7},
    };
    for (const Case& c : cases) {
        ClearField();
        Paint({"R"}, 20);
        SetY(20, 0, c.lowestY);
        user().UserLevel = c.level;
        std::set<int> blockChances, adsChances;
        for (int i = 0; i < 1500; ++i) {
            generator().SetSpecialBlock(0);  // what lands goes to row 0, far above every line
            blockChances.insert(generator().specialBlockProbability());
            generator().SetAdsPoin(0);
            adsChances.insert(generator().ojamaPoinProbability());
        }
        // Every value of the half-open band, and nothing else.
        EXPECT_EQ(*blockChances.begin(), c.blockLow) << "y " << c.lowestY;
        EXPECT_EQ(*blockChances.rbegin(), c.blockHigh - 1) << "y " << c.lowestY;
        EXPECT_EQ(static_cast<int>(blockChances.size()), c.blockHigh - c.blockLow);
        EXPECT_EQ(*adsChances.begin(), c.adsLow);
        EXPECT_EQ(*adsChances.rbegin(), c.adsHigh - 1) << "level " << c.level;
    }
}

TEST_F(FieldSideTest, OwedBlocksAllArriveInTheTopRowsWithTheNextPattern) {
    generator().Begin();
    generator().SetSpecialBlockCount(5);
    generator().SetSpecialBlockCount(-2);  // ignored
    EXPECT_EQ(generator().createSpecialBlockCount(), 5);
    generator().Create_EnemyPoin();
    EXPECT_EQ(generator().createSpecialBlockCount(), 0);
    EXPECT_GE(CountCodes(0, 3, IsBlock), 5);
    EXPECT_EQ(CountCodes(3, FieldData::FIELD_HEIGHT, IsBlock), 0) << FieldText(14);
    EXPECT_FALSE(generator().isSpcialBlockAppearanceRate());
    EXPECT_TRUE(generator().specialBlockAppearanceRateObj().empty()) << "silent blocks are not tracked";
    // The deep first pattern went in around them.
    EXPECT_EQ(OccupiedCells(), LiveFieldObjects());
    for (int r = 0; r < FieldData::FIRST_CREATE_VALUE - 2; ++r)
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) ASSERT_NE(FieldData::Field()(r, c), FieldData::NONE);
}

TEST_F(FieldSideTest, PatternNeverOverwritesWhatTheTopRowsHold) {
    const std::vector<std::pair<int, int>> held = {{0, 0}, {0, 3}, {1, 1}, {2, 0}};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ClearField();
        engine::Random::Seed(seed);
        generator().Begin();
        Paint({"o..*", ".$..", "R..."});
        std::vector<engine::GameObject*> objects;
        std::vector<int> codes;
        for (auto [r, c] : held) {
            objects.push_back(PoinAt(r, c));
            codes.push_back(FieldData::Field()(r, c));
        }
        generator().Create_EnemyPoin();
        for (size_t i = 0; i < held.size(); ++i) {
            auto [r, c] = held[i];
            if (PoinAt(r, c) == objects[i]) {
                EXPECT_EQ(FieldData::Field()(r, c), codes[i]);
            } else {
                // Only seeding may take a held cell, never the pattern's colours.
                EXPECT_GE(FieldData::Field()(r, c), FieldData::HORIZONTAL_LINE) << "seed " << seed << "\n" << FieldText(3);
            }
        }
        EXPECT_EQ(LiveFieldObjects(), OccupiedCells());
    }
}

// A block seeded onto a poin replaces it: the grid takes the block and the old object goes.
TEST_F(FieldSideTest, SeededBlockOrAdsPoinDestroysThePoinItDisplaces) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ClearField();
        engine::Random::Seed(seed);
        Paint({"RRGGBBYYR", "GGBBYYRRG", "BBYYRRGGB"});
        generator().SetSpecialBlockCount(2);
        generator().SetSpecialBlock();
        for (int i = 0; i < 40; ++i) generator().SetAdsPoin();  // some of these land
        EXPECT_EQ(LiveFieldObjects(), OccupiedCells()) << "seed " << seed;
        backend.Step();
        EXPECT_EQ(static_cast<int>(parent()->transform().childCount()), OccupiedCells());
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
                ASSERT_NE(PoinAt(r, c), nullptr);
                EXPECT_EQ(FieldData::CodeFromName(PoinAt(r, c)->name()), FieldData::Field()(r, c));
            }
    }
}

TEST_F(FieldSideTest, SeedingAvoidsBusyCellsWhileItsAttemptsLast) {
    // Colour poins never make a cell busy: a block on the lone ojama cell would need eleven
    // draws in a row on it.
    int onOjama = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        ClearField();
        engine::Random::Seed(seed);
        Paint({"RRGGBBYYR", "GGBBoYRRG", "BBYYRRGGB"});
        generator().SetSpecialBlockCount(1);
        generator().SetSpecialBlock();
        onOjama += FieldData::Field()(1, 4) != FieldData::OJAMA;
    }
    EXPECT_EQ(onOjama, 0);

    // Every cell but one busy: the first block finds the free cell within 11 draws with chance
    // 1 - (26/27)^11 = 0.340, each further block within 10 draws with chance 0.314.
    auto makeBusy = [this](int code00) {
        ClearTop();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) FieldData::Field()(r, c) = FieldData::OJAMA;
        FieldData::Field()(0, 0) = code00;
        FieldData::Field()(2, 8) = FieldData::NONE;
    };
    int firstFree = 0, secondFree = 0;
    constexpr int kRuns = 10000;
    for (uint32_t seed = 1; seed <= kRuns; ++seed) {
        // Codes without objects: the busy rule reads codes only.
        engine::Random::Seed(seed);
        makeBusy(FieldData::OJAMA);
        generator().SetSpecialBlockCount(1);
        generator().SetSpecialBlock();
        firstFree += FieldData::IsSpecialBlock(FieldData::Field()(2, 8));
        engine::Random::Seed(seed + 100000);
        makeBusy(FieldData::HORIZONTAL_LINE);
        generator().SetSpecialBlockCount(2);
        generator().SetSpecialBlock();
        secondFree += FieldData::IsSpecialBlock(FieldData::Field()(2, 8));
        if (seed % 100 == 0) backend.Step();
    }
    ClearTop();
    // The roll may owe one block more (9.5 % in the lowest band): with k blocks the free cell is
    // taken with chance 1 - 0.660 * 0.686^(k - 1), so 0.360 for one owed block and 0.562 for two.
    // Without the redraws it would be 0.04 and 0.07; with endless ones 1.
    EXPECT_NEAR(static_cast<double>(firstFree) / kRuns, 0.360, 0.02);
    EXPECT_NEAR(static_cast<double>(secondFree) / kRuns, 0.562, 0.02);
}

TEST_F(FieldSideTest, CheckCreateRecoloursGroupsOfFourAndNothingElse) {
    Paint({
        "RRRRo*$",
        "BBGYo**",
        "BBGYooo",
        "GGYYRRR",
    });
    std::vector<engine::GameObject*> kept;
    for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 4}, {0, 5}, {0, 6}, {1, 5}, {2, 4}, {2, 6}}) kept.push_back(PoinAt(r, c));
    generator().CheckCreate();
    // No normal colour forms a group of four any more.
    bolubo::Grid<int> colours = FieldData::Field();
    for (int r = 0; r < colours.rows(); ++r)
        for (int c = 0; c < colours.cols(); ++c)
            if (!FieldData::IsColor(colours(r, c))) colours(r, c) = FieldData::NONE;
    for (int size : GroupSizes(colours, 4)) EXPECT_LT(size, FieldData::CHAIN_VALUE) << FieldText(4);
    size_t i = 0;
    for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 4}, {0, 5}, {0, 6}, {1, 5}, {2, 4}, {2, 6}})
        EXPECT_EQ(PoinAt(r, c), kept[i++]) << "ojama poins, blocks and ads poins stay";
    EXPECT_EQ(LiveFieldObjects(), OccupiedCells());

    // A field without a four: nothing changes.
    ClearField();
    Paint({"RRRB", "BBBR", "RGGG"});
    std::vector<engine::GameObject*> before;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) before.push_back(PoinAt(r, c));
    generator().CheckCreate();
    i = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(PoinAt(r, c), before[i++]);
}

TEST_F(FieldSideTest, PlayerPoinsStandAtTheLaunchPointOutsideTheGrid) {
    engine::GameObject* one = generator().Create_MyPoin();
    ASSERT_NE(one, nullptr);
    EXPECT_NEAR(one->transform().position().x, FieldData::CreateMyPoinPos().x, 1e-5f);
    EXPECT_NEAR(one->transform().position().y, FieldData::CreateMyPoinPos().y, 1e-5f);
    EXPECT_FLOAT_EQ(one->transform().localScale().y, FieldData::POINS_SIZE);
    EXPECT_LE(FieldData::CodeFromName(one->name()), FieldData::YELLOW);
    const auto pair = generator().Create_MyPoins(bolubo::POIN_ANGLE::ANGLE_90);
    ASSERT_NE(pair[0], nullptr);
    ASSERT_NE(pair[1], nullptr);
    EXPECT_NE(pair[0], pair[1]);
    EXPECT_FLOAT_EQ(pair[1]->GetComponent<engine::CircleCollider2D>()->radius, FieldData::POINS_RADIUS);
    EXPECT_EQ(OccupiedCells(), 0);
}

TEST_F(FieldSideTest, AdsPoinTurnsIntoAnOjamaPoinInPlace) {
    Paint({"...$"}, 6);
    engine::GameObject* ads = PoinAt(6, 3);
    ASSERT_NE(ads->GetComponent<bolubo::AdsPoin>(), nullptr);
    engine::SpriteRenderer* badge = ads->GetComponent<bolubo::AdsPoin>()->m_spriteRenderer.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->sprite.empty());

    generator().ChangeOjamaPoins(6, 2);  // not an ads poin: nothing happens
    EXPECT_EQ(FieldData::Field()(6, 2), FieldData::NONE);

    generator().ChangeOjamaPoins(6, 3);
    backend.Step();
    EXPECT_EQ(FieldData::Field()(6, 3), FieldData::OJAMA);
    EXPECT_EQ(PoinAt(6, 3), ads);
    EXPECT_EQ(ads->name(), FieldData::OJAMA_POIN);
    EXPECT_EQ(ads->GetComponent<bolubo::AdsPoin>(), nullptr);
    EXPECT_TRUE(badge->sprite.empty());
    EXPECT_EQ(ads->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_EQ(ads->GetComponent<engine::Animator>()->currentStateName(), "Walk");
}

TEST_F(FieldSideTest, NoticeStaysUpUntilItsBlocksHaveComeDown) {
    engine::GameObject* notice = engine::GameObject::Create("Notice");
    generator().m_specialBlockAppearanceRateUI = notice;
    generator().Begin();
    EXPECT_FALSE(notice->activeSelf());

    generator().AddCreateSpecialBlockCount(3);
    EXPECT_TRUE(notice->activeSelf());
    generator().IUpdate();
    EXPECT_TRUE(notice->activeSelf()) << "raised until the blocks are placed";

    generator().Create_EnemyPoin();
    std::vector<engine::Ref<engine::GameObject>> tracked;
    for (const auto& block : generator().specialBlockAppearanceRateObj())
        if (block && !block->destroyPending()) tracked.push_back(block);
    ASSERT_GE(tracked.size(), 2u);
    generator().IUpdate();
    EXPECT_TRUE(notice->activeSelf());

    // All but one come down to 7.0; the last one is cleared.
    for (size_t i = 0; i + 1 < tracked.size(); ++i) {
        engine::Vec3 p = tracked[i]->transform().position();
        tracked[i]->transform().SetPosition({p.x, 7.0f, 0});
    }
    for (int i = 0; i < 4; ++i) generator().IUpdate();
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(generator().specialBlockAppearanceRateObj().size(), 1u);
    engine::Destroy(tracked.back().get());
    backend.Step();
    generator().IUpdate();
    EXPECT_FALSE(notice->activeSelf());
}

/*
 * Checks the conversions and small helpers that the rest of the game shares. The first tests call
 * pure functions on numbers, strings, colours and lists, and need no running engine. The later
 * ones use a fixture that boots an empty scene on the headless backend, because animation time,
 * deferred destruction, camera conversion and vibration need frames or a device. Log messages
 * count as results too, so some tests clear the recent log first to be sure that a message is new.
 */
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rules/game_data.h"
#include "rules/singleton_component.h"

using namespace bolubo;
using engine::Vec3;

// A leading one is dropped before ten, hundred and thousand but kept before 万 and 億, so 1000 is 千
// while 10000 is 一万. Digits are grouped by four: 123456789 reads as 1, 2345 and 6789. Zero has its
// own sign and a negative number gives an empty string.
TEST(KansujiTest, WritesJapaneseNumerals) {
    const std::pair<long long, const char*> cases[] = {
        {0, "〇"}, {-5, ""}, {1, "一"}, {10, "十"}, {11, "十一"}, {105, "百五"}, {1000, "千"},
        {2345, "二千三百四十五"}, {10000, "一万"}, {20000, "二万"}, {100010, "十万十"},
        {100000000, "一億"}, {123456789, "一億二千三百四十五万六千七百八十九"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(GameData::toKansuji(n), text) << n;
}

// Levels count from 0, so level n is rank n + 1, with a special word for the first. A negative
// level turns into a 級 of its absolute value: -3 gives 三級.
TEST(RankNameTest, LevelsBecomeRanks) {
    EXPECT_EQ(GameData::GetRankName(0), "初段");
    EXPECT_EQ(GameData::GetRankName(1), "二段");
    EXPECT_EQ(GameData::GetRankName(9), "十段");
    EXPECT_EQ(GameData::GetRankName(-3), "三級");
}

TEST(UserIdTest, ConvertsBothWays) {
    const std::string s = GameData::ConvertUserIDToString(1234567);
    ASSERT_EQ(s.size(), 9u);
    // Indexing the literal yields the i-th decimal digit, which then selects a letter of the
    // alphabet. For i = 0 that is the letter at index 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s[static_cast<size_t>(i)], GameData::alphabet["1234567"[i] - '0']);
    EXPECT_EQ(s.substr(7), "67");
    EXPECT_EQ(GameData::ConvertStringToUserID(s), 1234567);

    // Small ids are padded to six letters, so the leading zeros must vanish on the way back. The
    // largest value here is close to the limit of a 32-bit int.
    for (int id : {0, 7, 42, 123456, 999999, 2000000000}) EXPECT_EQ(GameData::ConvertStringToUserID(GameData::ConvertUserIDToString(id)), id) << id;
    EXPECT_EQ(GameData::ConvertUserIDToString(42).size(), 8u);  // six letters and two digits

    // Foreign characters are skipped; nothing readable is 0.
    EXPECT_EQ(GameData::ConvertStringToUserID("K-M12"), 1);
    EXPECT_EQ(GameData::ConvertStringToUserID("12"), 0);
    EXPECT_EQ(GameData::ConvertStringToUserID(""), 0);
    EXPECT_EQ(GameData::ConvertStringToUserID(std::string(40, 'M') + "00"), 0);  // too long for an id
}

TEST(ConversionTest, TextureNamesColoursAndLists) {
    EXPECT_EQ(GameData::GetCharacterTextureName(2, 13, 5), "02_13_05");
    // Two digits are a minimum width, not a limit: 120 keeps all three.
    EXPECT_EQ(GameData::GetCharacterTextureName(120, 1, 0), "120_01_00");
    // 0.5 * 255 = 127.5 is cut to 127, not rounded. Alpha is not written, so the colour read back
    // is opaque whatever it was before.
    EXPECT_EQ(GameData::ConvertColorToString({1.0f, 0.5f, 0.0f, 0.2f}), "255/127/0");
    const engine::Color c = GameData::ConvertStringToColor("255/127/0");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 127.0f / 255, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);

    const std::vector<int> list{3, 1, 3, 2};
    EXPECT_EQ(GameData::ConvertListToString(&list, false), "3/1/3/2");
    // The flag sorts the list and also drops duplicates, so the second 3 disappears.
    EXPECT_EQ(GameData::ConvertListToString(&list, true), "1/2/3");
    engine::Log::ClearRecent();
    // The cast states which kind of list the null pointer stands for. Null gives an empty string
    // and a log message.
    EXPECT_EQ(GameData::ConvertListToString(static_cast<const std::vector<int>*>(nullptr), false), "");
    EXPECT_TRUE(engine::Log::Contains("空文字を返します。"));
    EXPECT_EQ(GameData::ConvertStringToIntList("5/2/9", true), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(GameData::ConvertStringToStringList("b/a", false), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(GameData::ConvertStringToIntList("", false).empty());
    EXPECT_TRUE(engine::Log::Contains("リストを初期化して返します。"));
}

// Levels are held within 0 to 199, and the display callback receives the clamped value, not the
// one asked for.
TEST(UserDataTest, LevelsAreClampedAndShown) {
    UserData u;
    int shown = -1;
    UserData::LevelDisplay = [&](int level) { shown = level; };
    u.SetUserLevel(250);
    EXPECT_EQ(u.UserLevel, 199);
    EXPECT_EQ(shown, 199);
    u.SetUserLevel(-3);
    EXPECT_EQ(u.UserLevel, 0);
    u.SetStartUserLevel(500);
    EXPECT_EQ(u.StartUserLevel, 199);
    // The callback is static and holds a reference to the local variable shown, so it must be
    // removed before this test returns.
    UserData::LevelDisplay = nullptr;
    u.SetUserLevel(5);  // no display in this scene: no harm
    EXPECT_EQ(u.UserLevel, 5);
}

namespace {

class GameDataEngineTest : public ::testing::Test {
protected:
    // Shutdown comes first so that a runtime left by an earlier test cannot survive into this one.
    // The scene has to be registered before Boot can start it.
    void SetUp() override {
        engine::Runtime::Shutdown();
        engine::SceneManager::Register("S", [](engine::Scene&) {});
        engine::Runtime::Boot("S");
        engine::Camera::main().Reset();
    }
    void TearDown() override { engine::Runtime::Shutdown(); }
    engine::headless::Backend backend;
};

// The singleton is a template over its own type, so this manager has an instance separate from
// those of the game.
struct TestManager : SingletonComponent<TestManager> {};

// Two clips of 0.5 seconds that do not loop. Setting the bool Remove leads from Idle to Remove.
std::shared_ptr<engine::AnimatorController> TwoStates() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "Idle";
    c->parameters = {{"Remove", engine::ParamType::Bool, 0}};
    c->states = {{"Idle", 0.5f, false, 1, "", {}, {}}, {"Remove", 0.5f, false, 1, "", {}, {}}};
    c->transitions = {{"Idle", "Remove", {{"Remove", engine::ConditionMode::If, 0}}, false, 1}};
    return c;
}

}  // namespace

TEST_F(GameDataEngineTest, FinishedAnimOnlyForTheNamedState) {
    auto* anim = engine::GameObject::Create("poin")->AddComponent<engine::Animator>(TwoStates());
    backend.Steps(40);
    EXPECT_GE(anim->normalizedTime(), 1.0f);
    // A finished clip is not enough: the state playing must also be the one named. Otherwise a
    // caller waiting for Remove would be let through by the end of Idle.
    EXPECT_FALSE(GameData::FinishedAnim("Remove", anim));  // Idle has finished, Remove has not started
    EXPECT_TRUE(GameData::FinishedAnim("Idle", anim));
    anim->SetBool("Remove", true);
    // Half a second is 30 frames at 60 a second, so frame 29 is still too early and the next one
    // completes the clip.
    backend.Steps(29);
    EXPECT_FALSE(GameData::FinishedAnim("Remove", anim));
    backend.Step();
    EXPECT_TRUE(GameData::FinishedAnim("Remove", anim));
    EXPECT_FALSE(GameData::FinishedAnim("Remove", nullptr));
}

TEST_F(GameDataEngineTest, SecondSingletonDestroysItsOwnObject) {
    auto* first = engine::GameObject::Create("first")->AddComponent<TestManager>();
    auto* secondObject = engine::GameObject::Create("second");
    secondObject->AddComponent<TestManager>();
    // Destruction takes effect during the next step. The Ref turns false once the object is gone,
    // whereas the raw pointer would dangle.
    engine::Ref<engine::GameObject> secondRef = secondObject;
    backend.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_TRUE(engine::Log::Contains("Singleton: first"));

    engine::Destroy(&first->gameObject());
    backend.Step();
    engine::Log::ClearRecent();
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("TestManager is nothing"));

    // A later scene's manager is found on demand.
    auto* third = engine::GameObject::Create("third")->AddComponent<TestManager>();
    // No frame runs between adding the component and this call, so Instance has to search again
    // after its earlier null result.
    EXPECT_EQ(TestManager::Instance(), third);
}

// One world unit is 1080 / 9 = 120 pixels. A world point of (2.25, -4) therefore lies 270 right of
// and 480 below the canvas centre, and a button placed there converts back to the same point. The
// z of the screen position is ignored.
TEST_F(GameDataEngineTest, ScreenAndWorldConversionsAgree) {
    // The design area shows 9 x 16 world units on the 1080 x 1920 screen.
    const Vec3 topRight = GameData::ScreenToWorld({1080, 1920, 0});
    EXPECT_NEAR(topRight.x, 4.5f, 1e-3f);
    EXPECT_NEAR(topRight.y, 8.0f, 1e-3f);
    const Vec3 centre = GameData::ScreenToWorld({540, 960, 123});
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.z, 0, 1e-4f);

    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* rect = canvas->AddComponent<engine::RectTransform>();
    rect->Stretch();
    const Vec3 ui = GameData::WorldToUI(*rect, {2.25f, -4.0f, 0});
    EXPECT_NEAR(ui.x, 270, 0.5f);   // a quarter of the canvas right of its centre
    EXPECT_NEAR(ui.y, -480, 0.5f);

    auto* child = engine::GameObject::Create("button");
    child->transform().SetParent(&canvas->transform());
    auto* childRect = child->AddComponent<engine::RectTransform>();
    childRect->Set({0.5f, 0.5f}, {270, -480}, {100, 100});
    const Vec3 world = GameData::GetWorldPositionFromRectPosition(*childRect);
    EXPECT_NEAR(world.x, 2.25f, 1e-3f);
    EXPECT_NEAR(world.y, -4.0f, 1e-3f);
}

// A length of zero is dropped before it reaches the device, so a single entry is recorded.
TEST_F(GameDataEngineTest, VibrationReachesTheDevice) {
    GameData::PlayVibration(300);
    GameData::PlayVibration(0);
    EXPECT_EQ(backend.device.vibrations, (std::vector<int>{300}));
}

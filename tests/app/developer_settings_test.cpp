// The command line's developer settings reach the game through the same switches as the
// developer panel: what each flag sets is what the panel then shows.
#include <gtest/gtest.h>

#include "app/developer_settings.h"
#include "app/launch_options.h"
#include "platform/internal/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/developer_switches.h"
#include "support/game_reset.h"

using namespace bolubo;

namespace {

// The settings are written into globals that outlive a test, so they are reset both before and
// after each one. TearDown() can simply call SetUp(), because that only shuts down and resets and
// boots nothing.
class DeveloperSettings : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
    }
    void TearDown() override { SetUp(); }
};

// The values differ from the defaults that the next test expects, such as width 11 against 9, so
// an option that is ignored makes the test fail.
TEST_F(DeveloperSettings, EachFlagSetsWhatThePanelShows) {
    app::LaunchOptions o;
    o.throwType = THROW_TYPE::ONE;
    o.inputType = INPUT_TYPE::FLICK;
    o.level = 42;
    o.width = 11;
    o.ads = false;
    o.developer = true;
    app::ApplyDeveloperSettings(o);
    EXPECT_EQ(GameData::ThrowType, THROW_TYPE::ONE);
    EXPECT_EQ(GameData::InputType, INPUT_TYPE::FLICK);
    EXPECT_FALSE(GameData::AdsFlg);
    EXPECT_TRUE(GameData::DebugLevelFlg);
    EXPECT_EQ(GameData::User().StartUserLevel, 42);
    EXPECT_EQ(FieldData::FIELD_WIDTH, 11);
    // Level and width are compared again in the panel's state, which is kept apart from the game's
    // own values and could fall out of step with them.
    const DeveloperState& shown = CurrentDeveloperState();
    EXPECT_EQ(shown.debugLevel, 42);
    EXPECT_EQ(shown.nextWidth, 11);
    EXPECT_TRUE(DeveloperToolsEnabled());
}

TEST_F(DeveloperSettings, WithoutFlagsNothingChangesAndTheToolsStayShut) {
    app::ApplyDeveloperSettings(app::LaunchOptions{});
    EXPECT_EQ(GameData::ThrowType, THROW_TYPE::TWO);
    EXPECT_EQ(GameData::InputType, INPUT_TYPE::TAP);
    EXPECT_TRUE(GameData::AdsFlg);
    EXPECT_FALSE(GameData::DebugLevelFlg);
    EXPECT_EQ(FieldData::FIELD_WIDTH, 9);
    EXPECT_FALSE(DeveloperToolsEnabled());
    // This switch opens the tools on its own, with no developer flag given.
    GameData::Settings().developerTools = true;  // the deployment's switch
    EXPECT_TRUE(DeveloperToolsEnabled());
}

}  // namespace

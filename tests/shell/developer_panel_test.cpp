// The developer panel through the pointer and the keys: how it opens, what its switches do to
// the next round, clearing the save data, the overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/internal/engine.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/round_scene.h"
#include "shell/developer_switches.h"
#include "shell/developer_tools.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"

using bolubo::DeveloperTools;
using bolubo::FieldData;
using bolubo::GameData;
using bolubo::INPUT_TYPE;
using bolubo::SaveData;
using bolubo::SaveKey;
using bolubo::THROW_TYPE;
using namespace shell_test;

namespace {

// The tests work on the real title and round scenes with taps and key frames. Boot() sets the
// switch that allows the tools, the panel's buttons change shared game settings, and PlayRound()
// then brings up a round in which those settings can be seen.
class DeveloperPanel : public ShellTest {
protected:
    void Boot(bool toolsOn, const char* scene = GameData::Scene_Title) {
        // Set before the boot, so the tools find their switch already decided when the scene
        // starts.
        GameData::Settings().developerTools = toolsOn;
        // Marks the save as one from after the first round, so the data check writes no defaults
        // over it. The name gives the save-clearing test something recognisable to lose.
        SaveData::SetString(SaveKey::IsFirstPlaying, "1");
        SaveData::SetString(SaveKey::UserName, "Kept Name");
        ASSERT_TRUE(SaveData::Save());
        SaveData::ResetStatics();
        bolubo::RegisterShellScenes();
        // The shell scenes alone do not include the round, and these tests go on from the title
        // into it.
        bolubo::RegisterRoundScene();
        engine::Runtime::Boot(scene);
        backend.Steps(8);
    }
    DeveloperTools& Tools() {
        DeveloperTools* tools = DeveloperTools::TryInstance();
        EXPECT_NE(tools, nullptr);
        return *tools;
    }
    bool PanelShown() { return engine::GameObject::Find(DeveloperTools::PANEL_NAME) != nullptr; }
    // The screen's y grows upward, so height minus 4 is a point just inside the top edge, halfway
    // across.
    void EdgeTaps(int taps) {
        const engine::Vec2 edge{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) - 4};
        for (int i = 0; i < taps; ++i) TapAt(edge, 1);
    }
    // The same frame object is used twice, so Z is still down when Enter joins it and the second
    // frame holds both keys.
    void Chord() {
        engine::InputFrame f;
        f.keys.set(static_cast<size_t>(engine::Key::Z));
        backend.Step(f);
        f.keys.set(static_cast<size_t>(engine::Key::Enter));
        backend.Step(f);
        backend.Steps(2);
    }
    // Steps until the round is in play, tapping through the prompt that waits for a tap.
    void PlayRound() {
        for (int i = 0; i < 900; ++i) {
            auto* game = bolubo::GameManager::TryInstance();
            if (game && game->state() == bolubo::GAME_STATE::PLAY && FieldData::Field().rows() > 0 &&
                !engine::GameObject::FindGameObjectsWithTag(FieldData::PLAYER_POIN_TAG).empty())
                return;
            if (game && game->state() == bolubo::GAME_STATE::START) TapAt({10, 300}, 0);
            else backend.Step();
        }
        FAIL() << "the round never came into play";
    }
};

TEST_F(DeveloperPanel, OpensByTheChordOrTheEdgeTapsOnlyWhenTheToolsAreOn) {
    struct Case {
        const char* what;
        bool toolsOn;
        bool chord;
        int taps;
        bool opens;
    };
    // Four and five taps stand on either side of the limit. The rows with the tools off repeat
    // both ways in, and neither may open the panel.
    const Case cases[] = {
        {"tools off, chord", false, true, 0, false},
        {"tools off, five edge taps", false, false, 5, false},
        {"tools on, chord", true, true, 0, true},
        {"tools on, five edge taps", true, false, 5, true},
        {"tools on, four edge taps", true, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case boots anew between its own SetUp() and TearDown(), since the tools' switch is
        // read at the start and an open panel must not carry over.
        SetUp();
        Boot(c.toolsOn);
        if (c.chord) Chord();
        EdgeTaps(c.taps);
        EXPECT_EQ(PanelShown(), c.opens);
        // Neither the taps nor the chord's Enter may set off something on the title itself,
        // whether or not the panel opens.
        EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
        TearDown();
    }
}

TEST_F(DeveloperPanel, ItsSwitchesMakeTheNextRoundASinglePoinFlickGame) {
    Boot(true);
    EdgeTaps(5);
    ASSERT_TRUE(PanelShown());
    TapOn("ThrowSwitch");
    TapOn("InputSwitch");
    EXPECT_EQ(GameData::ThrowType, THROW_TYPE::ONE);
    EXPECT_EQ(GameData::InputType, INPUT_TYPE::FLICK);
    // The labels say what is set now.
    auto label = [](const char* name) { return engine::GameObject::Find(name)->GetComponent<engine::Text>()->text; };
    // The expected word comes from the text table, so the check does not depend on the language in
    // use. It is searched for because the label may hold more than that word.
    EXPECT_NE(label("ThrowLabel").find(engine::Tr(engine::TextId::DevSingle)), std::string::npos) << label("ThrowLabel");
    EXPECT_NE(label("InputLabel").find(engine::Tr(engine::TextId::DevFlick)), std::string::npos) << label("InputLabel");
    TapOn("DeveloperCloseButton");
    EXPECT_FALSE(PanelShown());

    bolubo::SceneFadeManager::Load(GameData::Scene_Main, 0);
    backend.Steps(4);
    PlayRound();
    const auto held = engine::GameObject::FindGameObjectsWithTag(FieldData::PLAYER_POIN_TAG);
    // A single throw type means one poin in the player's hands and no sub poin beside it.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag(FieldData::PLAYER_SUB_POIN_TAG).empty());
    // A flick: held still, then let go with the finger moving up; the poin flies.
    const engine::Vec3 world = held[0]->transform().position();
    // The pointer works in screen coordinates, so the poin's world position has to be projected
    // before it can be pressed.
    const engine::Vec2 at = engine::Camera::main().WorldToScreenPoint(world).xy();
    backend.pointer().Press(at, 6);
    engine::InputFrame release;
    // 40 on the y axis is the upward movement of the flick; x stays the same.
    release.pointer = at + engine::Vec2{0, 40};
    backend.Steps(6);
    backend.Step(release);
    backend.Steps(120);
    EXPECT_GE(bolubo::FieldManager::Instance()->throwCount(), 1);
}

TEST_F(DeveloperPanel, AFieldWidthChosenInARoundWaitsForTheNextRound) {
    Boot(true, GameData::Scene_Main);
    PlayRound();
    Chord();
    ASSERT_TRUE(PanelShown());
    // The round pauses under the panel.
    EXPECT_TRUE(bolubo::GameManager::Instance()->isPause());
    TapOn("WidthUp");
    TapOn("WidthUp");
    // The field in play was built with 9 columns, and FIELD_WIDTH has to keep matching it until
    // that field is gone. The two taps show only in the next round: 9 + 1 + 1 = 11.
    EXPECT_EQ(FieldData::FIELD_WIDTH, 9);
    EXPECT_EQ(FieldData::Field().cols(), 9);
    TapOn("DeveloperCloseButton");
    bolubo::SceneFadeManager::Load(GameData::Scene_Main, 0);
    // These frames let the old round go. Without them PlayRound() could find it still in PLAY and
    // return at once, and the width would be read from the wrong field.
    backend.Steps(4);
    PlayRound();
    EXPECT_EQ(FieldData::FIELD_WIDTH, 11);
    EXPECT_EQ(FieldData::Field().cols(), 11);
}

TEST_F(DeveloperPanel, TheLevelButtonsSetTheStartLevelOfEveryRound) {
    Boot(true);
    Chord();
    TapOn("LevelUp10");
    TapOn("RankUp");
    TapOn("RankDown");
    TapOn("RankDown");
    EXPECT_TRUE(GameData::DebugLevelFlg);
    // StartUserLevel is the level chosen on the panel, UserLevel the one a round runs with.
    // Finding 9 in both shows that the choice reached the round.
    EXPECT_EQ(GameData::User().StartUserLevel, 9);
    TapOn("DeveloperCloseButton");
    bolubo::SceneFadeManager::Load(GameData::Scene_Main, 0);
    backend.Steps(4);
    PlayRound();
    EXPECT_EQ(GameData::User().UserLevel, 9);
}

TEST_F(DeveloperPanel, ClearingTheSaveAsksFirstAndKeepsTheOldFile) {
    Boot(true);
    // The raw bytes are kept, so "No" can be shown to change nothing and the file set aside can be
    // shown to be a true copy.
    const std::string before = ReadFile(SavePath());
    Chord();
    TapOn("ClearSaveButton");
    ASSERT_EQ(Dialogs().size(), 1u);
    // "No" leaves everything as it was.
    TapOn("NoButton", 12);
    EXPECT_EQ(ReadFile(SavePath()), before);
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "Kept Name");

    TapOn("ClearSaveButton");
    // Exactly one dialog also shows that the first question was closed by its "No".
    ASSERT_EQ(Dialogs().size(), 1u);
    TapOn("YesButton", 12);
    EXPECT_FALSE(SaveData::ContainsKey(SaveKey::UserName));
    std::filesystem::path kept;
    // The end of the kept file's name is not known here, so the folder is searched; rfind() from
    // position 0 tests for the prefix at the start of the name.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        if (entry.path().filename().string().rfind("savedata.json.cleared-", 0) == 0) kept = entry.path();
    ASSERT_FALSE(kept.empty()) << "no cleared file kept aside";
    EXPECT_EQ(ReadFile(kept), before);
    EXPECT_NE(ReadFile(SavePath()), before);
    // The dialog names the kept file; its OK goes to the data check, which starts afresh.
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_NE(Dialogs()[0]->GetComponent<bolubo::MessageBoxManager>()->Message().find(kept.filename().string()), std::string::npos);
    // OK leads through a scene change and the data check, so it gets more frames than the other
    // answers. "No Name" can come only from that check, since the clearing removed the stored
    // name.
    TapOn("OKButton", 60);
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "No Name");
}

TEST_F(DeveloperPanel, TheOverlayShowsAFrameRatePlayTimeAndTheRound) {
    Boot(true, GameData::Scene_Main);
    PlayRound();
    Chord();
    TapOn("OverlaySwitch");
    TapOn("DeveloperCloseButton");
    // The frame rate needs some frames to be measured over before the text is read.
    backend.Steps(40);
    const std::string text = Tools().OverlayText();
    ASSERT_FALSE(text.empty());
    const size_t fps = text.find(" fps");
    ASSERT_NE(fps, std::string::npos) << text;
    // The rate has to stand at the very start of the text: for "60.0 fps" the part before " fps"
    // is "60.0", which stod() reads as a number above 0.
    EXPECT_GT(std::stod(text.substr(0, fps)), 0.0) << text;
    // The 9 is the field's default width, so the overlay is describing the round in play.
    EXPECT_NE(text.find("9×40"), std::string::npos) << text;
    // Switched off, it is gone.
    Chord();
    TapOn("OverlaySwitch");
    EXPECT_TRUE(Tools().OverlayText().empty());
}

}  // namespace

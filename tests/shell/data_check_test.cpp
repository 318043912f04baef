// Start-up: the manager scene, splash → data check → title, the first-run settings, the sound
// settings and the stored cleared level.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/catalogue.h"
#include "platform/audio.h"
#include "platform/internal/engine.h"
#include "presentation/audio_manager.h"
#include "rules/game_data.h"
#include "shell/initialize_02_data_check.h"
#include "shell/save_counter.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"

using bolubo::GameData;
using bolubo::SaveData;
using bolubo::SaveKey;
using namespace shell_test;

namespace {

// The tests play a series of process starts: StoreBeforeStart() leaves a save file behind,
// StartGame() boots over it, and the result is read from the store, the living objects and the
// recorded sound events. The order matters, since the data check reads the store during the boot.
class DataCheckTest : public ShellTest {
protected:
    // A new process start up to the title.
    void StartGame(const char* firstScene = "01_Splash") {
        engine::Runtime::Shutdown();
        engine::assets::RegisterCatalogue();
        // Drops the save data held in memory, so this start has to read the file as a new process
        // would.
        SaveData::ResetStatics();
        bolubo::RegisterShellScenes();
        // The scenes are registered before this call because the first one is looked up by its
        // name.
        engine::Runtime::Boot(firstScene);
        backend.Steps(8);
    }
    // A save file as an earlier run would have left it.
    void StoreBeforeStart(std::initializer_list<std::pair<const char*, std::string>> entries) {
        // The entries go to the file and are then dropped from memory, so what the game finds
        // later really came from disk.
        for (const auto& [k, v] : entries) SaveData::SetString(k, v);
        ASSERT_TRUE(SaveData::Save());
        SaveData::ResetStatics();
    }
    // Objects already marked for destruction can still be in the list, so they are left out.
    // Otherwise a manager on its way out would count as a second one.
    int Count(const char* objectName) {
        int n = 0;
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (g->name() == objectName && !g->destroyPending()) ++n;
        return n;
    }
    // Without a clip name any event of that kind will do. The list keeps growing across starts, so
    // a test that starts the game repeatedly has to clear it.
    bool Played(engine::headless::SoundEvent::Kind kind, const std::string& clip = "") {
        for (const auto& e : backend.audio.events)
            if (e.kind == kind && (clip.empty() || e.clip == clip)) return true;
        return false;
    }
};

}  // namespace

TEST_F(DataCheckTest, SplashThenDataCheckThenTitleWithTheManagersKept) {
    StartGame();
    EXPECT_EQ(ActiveScene(), "03_Title");
    // Exactly one of each after two scene changes: 0 would mean a manager was lost with its scene,
    // 2 that it was loaded again.
    EXPECT_EQ(Count("SceneFadeManager"), 1);
    EXPECT_EQ(Count("AudioManager"), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(Played(engine::headless::SoundEvent::Kind::PlayMusic, "TitleBgm"));
}

TEST_F(DataCheckTest, ManagerSceneBootedFirstIsNotLoadedTwice) {
    bolubo::RegisterShellScenes();
    engine::Runtime::Boot("00_Manager");
    backend.Steps(3);
    EXPECT_EQ(Count("SceneFadeManager"), 1);
    EXPECT_EQ(Count("AudioManager"), 1);
    EXPECT_EQ(Count("AdsManager"), 1);
}

TEST_F(DataCheckTest, FirstStartWritesTheDefaultsOnceAndSavesOnce) {
    // Made before the start so that it sees the start's own save. Take() gives the saves since the
    // last Take(), which is why the second start below can expect 0.
    SaveCounter saves(dir_.path().string());
    ASSERT_TRUE(saves.ok());
    StartGame();
    EXPECT_EQ(saves.Take(), 1);
    Restart();
    EXPECT_EQ(SaveData::GetString(SaveKey::BGMSetting), "2");
    EXPECT_EQ(SaveData::GetString(SaveKey::SESetting), "2");
    EXPECT_EQ(SaveData::GetString(SaveKey::HighScore), "0");
    EXPECT_EQ(SaveData::GetString(SaveKey::ScoreRank), "0");
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "No Name");
    EXPECT_FALSE(SaveData::ContainsKey(SaveKey::IsFirstPlaying)) << "only a round's opening sets it";
    EXPECT_EQ(GameData::User().UserClearLevel, 0);

    // Before the first round every start checks again, but has nothing left to write.
    StartGame();
    EXPECT_EQ(ActiveScene(), "03_Title");
    EXPECT_EQ(saves.Take(), 0);
}

TEST_F(DataCheckTest, SettingsChosenBeforeTheFirstRoundSurviveARestart) {
    StoreBeforeStart({{SaveKey::BGMSetting, "1"}, {SaveKey::UserName, "Ann"}});
    // Made after StoreBeforeStart(), whose own save would otherwise be counted. Sound effects,
    // high score and rank are among the missing entries, yet they must go out in one save.
    SaveCounter saves(dir_.path().string());
    StartGame();
    EXPECT_EQ(saves.Take(), 1);  // the missing defaults
    Restart();
    EXPECT_EQ(SaveData::GetString(SaveKey::BGMSetting), "1");
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "Ann");
    EXPECT_EQ(SaveData::GetString(SaveKey::SESetting), "2");
    EXPECT_EQ(SaveData::GetString(SaveKey::HighScore), "0");
}

TEST_F(DataCheckTest, AfterTheFirstRoundNoDefaultIsWritten) {
    StoreBeforeStart({{SaveKey::IsFirstPlaying, "1"}});
    StartGame();
    Restart();
    // The whole key list is compared, so any default written by mistake shows up, whichever one it
    // is.
    EXPECT_EQ(SaveData::Keys(), std::vector<std::string>{SaveKey::IsFirstPlaying});
}

TEST_F(DataCheckTest, StoredMusicSettingOneStopsTheMusic) {
    struct Case {
        // Only "1" turns the music off; "0" and the default "2" both leave it on.
        const char* stored;
        bool stopped;
    } cases[] = {{"0", false}, {"1", true}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this, the TitleBgm event of case "0" would still be in the list and case "1"
        // would seem to have played music.
        backend.audio.events.clear();
        StoreBeforeStart({{SaveKey::IsFirstPlaying, "1"}, {SaveKey::BGMSetting, c.stored}, {SaveKey::SESetting, "1"}});
        StartGame();
        auto* audio = bolubo::AudioManager::TryInstance();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetBGMFlag(), std::stoi(c.stored));
        EXPECT_EQ(audio->GetSEFlag(), 1);
        if (c.stopped) {
            EXPECT_TRUE(Played(engine::headless::SoundEvent::Kind::StopMusic));
        }
        // The title asks for its music either way; it plays only when music is on.
        EXPECT_EQ(audio->CurrentBGMKey(), "TitleBgm");
        EXPECT_EQ(backend.audio.MusicPlaying(), !c.stopped);
        EXPECT_EQ(Played(engine::headless::SoundEvent::Kind::PlayMusic, "TitleBgm"), !c.stopped);
    }
}

TEST_F(DataCheckTest, PlayerRecordComesFromTheStore) {
    struct Case {
        const char* stored;
        // Stored levels are held to 0 through 199: 250 loads as 199, -3 as 0, and a text that is
        // no number as 0.
        int loaded;
    } cases[] = {{"0", 0}, {"59", 59}, {"199", 199}, {"250", 199}, {"-3", 0}, {"junk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreBeforeStart({{SaveKey::UserClearLevel, c.stored}, {SaveKey::UserId, "4321"}});
        // No case expects 77, so a start that failed to load the level cannot pass on a leftover
        // value.
        GameData::User().UserClearLevel = 77;
        StartGame();
        EXPECT_EQ(GameData::User().UserClearLevel, c.loaded);
        // A bad level must not keep the rest of the record from loading.
        EXPECT_EQ(GameData::User().UserId, 4321);
    }
}

TEST_F(DataCheckTest, ClearedLevelOnlyGrowsAndNeverInScoreAttack) {
    StoreBeforeStart({{SaveKey::UserClearLevel, "7"}});
    GameData::User().LoadUserClearLevel();
    ASSERT_EQ(GameData::User().UserClearLevel, 7);
    // Counting starts after the setup's own save, so each Take() below covers just the
    // SetUserClearLevel() call before it.
    SaveCounter saves(dir_.path().string());

    GameData::ModeType = bolubo::MODE_TYPE::NORMAL;
    // 5 is below the stored 7, so neither the memory nor the file may change.
    GameData::User().SetUserClearLevel(5);
    EXPECT_EQ(saves.Take(), 0);
    EXPECT_EQ(GameData::User().UserClearLevel, 7);

    GameData::ModeType = bolubo::MODE_TYPE::SCORE_ATTACK;
    // 150 would be a rise, but score attack levels do not count as cleared, so 7 stays.
    GameData::User().SetUserClearLevel(150);
    EXPECT_EQ(saves.Take(), 0);
    EXPECT_EQ(SaveData::GetInt(SaveKey::UserClearLevel), 7);

    GameData::ModeType = bolubo::MODE_TYPE::EXPERT;
    // 500 is a rise in a mode that counts. It is cut to 199 before it is stored, and the read
    // after the restart shows that the file holds the cut value too.
    GameData::User().SetUserClearLevel(500);
    EXPECT_EQ(saves.Take(), 1);
    EXPECT_EQ(GameData::User().UserClearLevel, 199);
    Restart();
    EXPECT_EQ(SaveData::GetInt(SaveKey::UserClearLevel), 199);
}

TEST_F(DataCheckTest, UnreadableSaveFileStillReachesTheTitleWithDefaults) {
    // A UTF-8 byte order mark followed by text that is not JSON. The last hex escape ends at the
    // "g", which is no hex digit, so the word stays whole.
    WriteFile(SavePath(), "\xEF\xBB\xBFgarbage\n");
    StartGame();
    EXPECT_EQ(ActiveScene(), "03_Title");
    Restart();
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "No Name");
}

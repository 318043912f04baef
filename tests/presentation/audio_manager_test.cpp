/*
 * Drives AudioManager against a headless backend that records each sound event, then checks the
 * clip, start position, loop flag and volume that were asked for. SetUp registers the clip
 * lengths, boots the manager scene and runs one frame, so a test begins with a live manager and
 * silent music. The tests call the play, pause, stop and setting methods, move time on with Steps
 * at 60 frames a second, and read the outcome through Plays. The clip table and the game statics
 * outlive a single test, so both SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/manager_scene_parts.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "support/game_reset.h"

using namespace bolubo;
using Kind = engine::headless::SoundEvent::Kind;

namespace {

// Longer than the waits before the position checks, so a position equals the time played without
// wrapping: 90 frames read as 1.5 s.
constexpr float kMainLength = 8.0f;        // seconds
// Equals 120 frames, the boundary that the last-stage test approaches with 119 frames and crosses
// with 2 more.
constexpr float kLastPartOneLength = 2.0f;  // seconds

// Calls the last-stage check every frame, as the backdrop does during play.
struct LastStageWatcher : engine::Component {
    void Update() override {
        // The null test lets frames pass without a manager, for example after its object has gone.
        if (auto* audio = AudioManager::TryInstance()) audio->CheckLastStageBgm();
    }
};

class AudioManagerTest : public ::testing::Test {
protected:
    // The order matters: the old runtime goes first, then the statics it used are reset, and the
    // clips and the scene builder are registered before Boot needs them.
    void SetUp() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        engine::AudioClips::Clear();
        // The engine's music player is one per run; start every test from a silent one.
        engine::MusicPlayer::SetClip("");
        engine::MusicPlayer::SetVolume(1.0f);
        engine::MusicPlayer::SetLoop(true);
        for (const char* key : AudioKey::BGM_KEYS) engine::AudioClips::Register({key, kMainLength});
        // Part one gets its own short length so that its end can be reached within a few seconds
        // of stepped frames.
        engine::AudioClips::Register({"LastStageBgm_1", kLastPartOneLength});
        for (const char* key : AudioKey::SE_KEYS) engine::AudioClips::Register({key, 0.3f});
        engine::SceneManager::Register(GameData::Scene_Manager, [](engine::Scene& s) { AddAudioToManagerScene(s); });
        engine::Runtime::Boot(GameData::Scene_Manager);
        // One frame runs the start hooks before the instance is fetched.
        backend.Step();
        audio = AudioManager::Instance();
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(audio, nullptr);
    }
    // The backend is a fixture member and is still alive here, so the runtime can shut down
    // against it before the clips are cleared.
    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::AudioClips::Clear();
        GameData::ResetStatics();
    }

    // Filters the recorded events down to music starts, oldest first. The result is a copy, so a
    // list kept by a test does not grow with later plays; call it again to see them.
    std::vector<engine::headless::SoundEvent> Plays() const {
        std::vector<engine::headless::SoundEvent> out;
        for (const auto& e : backend.audio.events)
            if (e.kind == Kind::PlayMusic) out.push_back(e);
        return out;
    }

    engine::headless::Backend backend;
    // Borrowed from the manager's game object; it must not be used after the runtime has shut
    // down.
    AudioManager* audio = nullptr;
};

// Effects are all played in one frame and compared as a list, which checks their order too. Music
// has a single player, so each track is checked before the next one replaces it.
TEST_F(AudioManagerTest, EveryKeyIsBoundToTheClipOfItsName) {
    for (const char* key : AudioKey::SE_KEYS) audio->PlaySE(key);
    const std::vector<std::string> expected(AudioKey::SE_KEYS.begin(), AudioKey::SE_KEYS.end());
    EXPECT_EQ(backend.audio.Effects(), expected);
    for (const char* key : AudioKey::BGM_KEYS) {
        audio->PlayBGM(key);
        EXPECT_EQ(backend.audio.musicClip(), key);
    }
}

TEST_F(AudioManagerTest, MusicOffRemembersTheKeyAndSwitchingOnReplaysItFromTheStart) {
    audio->PlayBGM(AudioKey::MAIN_BGM);
    // Two seconds of play make a replay from 0 distinguishable from a resume.
    backend.Steps(120);
    audio->SetBGMFlag(GameData::SETTING_SOUND_OFF);
    EXPECT_FALSE(audio->IsPlayingBGM());

    const size_t eventsBefore = backend.audio.events.size();
    audio->PlayBGM(AudioKey::TITLE_BGM);
    EXPECT_EQ(audio->CurrentBGMKey(), AudioKey::TITLE_BGM);
    EXPECT_EQ(backend.audio.events.size(), eventsBefore);  // nothing heard, nothing stopped
    EXPECT_FALSE(audio->IsPlayingBGM());

    // What the options screen does when music is switched back on.
    backend.Steps(30);
    audio->SetBGMFlag(GameData::SETTING_SOUND_ON);
    audio->PlayBGM(audio->CurrentBGMKey(), AudioManager::BGM_VOLUME, true);
    const auto plays = Plays();
    // The two starts are the main track before the switch-off and the title track after the
    // switch-on. The request made while music was off must not appear as a third.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays.back().clip, AudioKey::TITLE_BGM);
    EXPECT_FLOAT_EQ(plays.back().position, 0.0f);
    EXPECT_TRUE(plays.back().loop);
    EXPECT_FLOAT_EQ(backend.audio.volume(), AudioManager::BGM_VOLUME);
}

// Unlike a pause, switching music off gives up the position: the 1.5 s played before it must not
// come back, even though the key is the same.
TEST_F(AudioManagerTest, SwitchingTheSameTrackBackOnStartsItAgainFromTheBeginning) {
    audio->PlayMainBGM();
    backend.Steps(90);
    audio->SetBGMFlag(GameData::SETTING_SOUND_OFF);
    audio->SetBGMFlag(GameData::SETTING_SOUND_ON);
    audio->PlayBGM(audio->CurrentBGMKey());
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays().back().clip, AudioKey::MAIN_BGM);
    EXPECT_FLOAT_EQ(Plays().back().position, 0.0f);
}

TEST_F(AudioManagerTest, PauseThenPlayMainBgmResumesWhereItStopped) {
    audio->PlayMainBGM();
    backend.Steps(90);  // 1.5 s
    audio->PauseBGM();
    EXPECT_FALSE(audio->IsPlayingBGM());
    // The tolerance is far below one frame (about 0.0167 s), so being a single frame out fails the
    // test.
    EXPECT_NEAR(audio->SavedBGMTime(), 1.5f, 1e-3f);

    backend.Steps(45);  // the pause itself does not move the track on
    audio->PlayMainBGM();
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays().back().clip, AudioKey::MAIN_BGM);
    EXPECT_NEAR(Plays().back().position, 1.5f, 1e-3f);
    EXPECT_TRUE(audio->IsPlayingBGM());
}

// The first pause saves 1.0 s. The second comes 60 frames later and must leave that value alone;
// counting the paused second would give 2.0.
TEST_F(AudioManagerTest, PausingTwiceKeepsTheFirstPosition) {
    // The ads-poin offer can pause an already paused round.
    audio->PlayMainBGM();
    backend.Steps(60);
    audio->PauseBGM();
    backend.Steps(60);
    audio->PauseBGM();
    audio->PlayMainBGM();
    EXPECT_NEAR(Plays().back().position, 1.0f, 1e-3f);
}

TEST_F(AudioManagerTest, StopThenPlayMainBgmStartsFromTheBeginning) {
    audio->PlayMainBGM();
    backend.Steps(90);
    audio->PauseBGM();
    // The stop after the pause has to discard the saved 1.5 s, otherwise the next start would
    // resume there.
    audio->StopBGM();
    audio->PlayMainBGM();
    EXPECT_FLOAT_EQ(Plays().back().position, 0.0f);
}

// Starting another track drops the saved 1.5 s altogether: the title starts at 0, and so does the
// main track when it returns.
TEST_F(AudioManagerTest, ASavedPositionDoesNotCarryOverToAnotherTrack) {
    audio->PlayMainBGM();
    backend.Steps(90);
    audio->PauseBGM();
    audio->PlayBGM(AudioKey::TITLE_BGM);  // e.g. the score scene from the pause panel
    EXPECT_FLOAT_EQ(Plays().back().position, 0.0f);
    audio->PlayMainBGM();
    EXPECT_EQ(Plays().back().clip, AudioKey::MAIN_BGM);
    EXPECT_FLOAT_EQ(Plays().back().position, 0.0f);
}

// A repeated request for the running clip records no new start, and the time of 1.0 s shows that
// the track was not rewound either.
TEST_F(AudioManagerTest, AskingForThePlayingTrackLeavesItRunning) {
    audio->PlayBGM(AudioKey::TITLE_BGM);
    backend.Steps(60);
    audio->PlayBGM(AudioKey::TITLE_BGM);
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_NEAR(engine::MusicPlayer::time(), 1.0f, 1e-3f);
}

TEST_F(AudioManagerTest, VolumeChangesOnlyWithTheClip) {
    audio->PlayBGM(AudioKey::TITLE_BGM, 0.25f);
    EXPECT_FLOAT_EQ(backend.audio.volume(), 0.25f);
    audio->PauseBGM();
    // This resumes the paused clip, so the requested 0.9 is ignored and the 0.25 set with the clip
    // stays in force.
    audio->PlayBGM(AudioKey::TITLE_BGM, 0.9f);
    EXPECT_FLOAT_EQ(engine::MusicPlayer::volume(), 0.25f);
}

TEST_F(AudioManagerTest, LastStagePlaysPartOneOnceThenPartTwoLooping) {
    GameData::User().UserStage = AudioManager::LAST_STAGE;
    audio->lastStageBgmNum = 1;  // what the round start does

    audio->PlayMainBGM();  // the backdrop reaching the last stage
    // Read in the same frame as the start of part one, so the frame difference checked below is
    // the true delay between the two parts.
    const long long startFrame = engine::Time::frameCount();
    audio->gameObject().AddComponent<LastStageWatcher>();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clip, "LastStageBgm_1");
    EXPECT_FALSE(Plays()[0].loop);

    // 2 s of part one at 60 frames a second; part two follows as soon as it has ended.
    backend.Steps(119);
    EXPECT_EQ(Plays().size(), 1u);
    // Frame 120 ends part one and one more frame leaves room for the watcher to notice it, hence
    // the limit of 121 below.
    backend.Steps(2);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays()[1].clip, "LastStageBgm_2");
    EXPECT_TRUE(Plays()[1].loop);
    EXPECT_LE(Plays()[1].frame - startFrame, 121);
    EXPECT_EQ(audio->lastStageBgmNum, 2);

    // These 1200 frames are 20 s, time for an 8 s clip to end twice. The watcher checks
    // throughout, so a part two that did not loop would show up as an extra start.
    backend.Steps(60 * 20);  // part two loops on; nothing else is started
    EXPECT_EQ(Plays().size(), 2u);
    EXPECT_TRUE(audio->IsPlayingBGM());

    // Resuming after a pause stays with part two.
    audio->PauseBGM();
    audio->PlayMainBGM();
    EXPECT_EQ(Plays().back().clip, "LastStageBgm_2");
}

// While music plays, the check changes nothing and the part number stays 1. Once the music is
// stopped, the same check starts the main track and moves the number to 2, which the later switch
// to the last stage then uses.
TEST_F(AudioManagerTest, OutsideTheLastStageTheCheckOnlyRestartsStoppedMainMusic) {
    GameData::User().UserStage = 2;
    audio->PlayMainBGM();
    audio->CheckLastStageBgm();
    EXPECT_EQ(audio->lastStageBgmNum, 1);
    EXPECT_EQ(Plays().size(), 1u);

    audio->StopBGM();  // a level-up stops the music
    audio->CheckLastStageBgm();
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays().back().clip, AudioKey::MAIN_BGM);
    // From now on the last stage begins directly with its looping part.
    EXPECT_EQ(audio->lastStageBgmNum, 2);
    GameData::User().UserStage = AudioManager::LAST_STAGE;
    audio->PlayMainBGM();
    EXPECT_EQ(Plays().back().clip, "LastStageBgm_2");
}

TEST_F(AudioManagerTest, EffectsOverlapAndHonourTheirSetting) {
    audio->PlaySE(AudioKey::POIN_THROW_SE);
    audio->PlaySE(AudioKey::POIN_HIT_SE);
    EXPECT_EQ(backend.audio.Effects(), (std::vector<std::string>{"PoinThrowSE", "PoinHitSE"}));

    audio->SetSEFlag(GameData::SETTING_SOUND_OFF);
    audio->PlaySE(AudioKey::LEVELUP_SE);
    // The count is still 2, so the effect asked for while the setting was off left no event.
    EXPECT_EQ(backend.audio.Effects().size(), 2u);

    // A setting never stored (0) counts as on.
    audio->SetSEFlag(GameData::SETTING_SOUND_NONE);
    audio->PlaySE(AudioKey::LEVELUP_SE);
    EXPECT_EQ(backend.audio.Effects().back(), "LevelUpSE");
    // The stored value is returned as it was set; counting as on does not turn it into the on
    // value.
    EXPECT_EQ(audio->GetSEFlag(), GameData::SETTING_SOUND_NONE);
}

TEST_F(AudioManagerTest, EffectsPlayOnTheFrameTheyAreAskedFor) {
    backend.Steps(5);
    // Numbered joins the base key and the number, here giving "ChainSE_2". No frame is stepped
    // before the check, so an effect queued for the next frame would fail it.
    audio->PlaySE(AudioKey::Numbered(AudioKey::CHAIN_SE, 2));
    const auto& last = backend.audio.events.back();
    EXPECT_EQ(last.kind, Kind::Effect);
    EXPECT_EQ(last.clip, "ChainSE_2");
    EXPECT_EQ(last.frame, engine::Time::frameCount());
}

TEST_F(AudioManagerTest, AnUnknownKeyIsLoggedAndPlaysNothing) {
    // Clearing the log first ensures that the messages found below come from these two calls.
    engine::Log::ClearRecent();
    audio->PlaySE("NoSuchSE");
    audio->PlayBGM("NoSuchBgm");
    EXPECT_TRUE(backend.audio.events.empty());
    EXPECT_TRUE(engine::Log::Contains("NoSuchSE"));
    EXPECT_TRUE(engine::Log::Contains("NoSuchBgm"));
}

TEST_F(AudioManagerTest, TheManagerOutlivesSceneChangesAndStaysUnique) {
    engine::SceneManager::Register(GameData::Scene_Title, [](engine::Scene&) {});
    audio->PlayBGM(AudioKey::TITLE_BGM);
    engine::SceneManager::LoadScene(GameData::Scene_Title);
    // The same pointer and still-running music show that the manager was carried over, not rebuilt
    // with the new scene.
    backend.Steps(2);
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_TRUE(audio->IsPlayingBGM());

    // Loading the manager scene again must not bring a second player.
    engine::SceneManager::LoadScene(GameData::Scene_Manager, engine::LoadSceneMode::Additive);
    backend.Steps(2);
    int managers = 0;
    // Objects waiting for destruction can still be listed, so they are left out; otherwise a
    // duplicate already on its way out would be counted.
    for (engine::GameObject* g : engine::Runtime::AllObjects())
        if (!g->destroyPending() && g->GetComponent<AudioManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(AudioManager::Instance(), audio);
}

}  // namespace

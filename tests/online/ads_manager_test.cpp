// AdsManager: the four occasions with every way an advertisement can end, the banner that
// follows what the game wants, the "CM Loading..." box, and the log lines.
#include <gtest/gtest.h>

#include "online/ads_fixture.h"
#include "platform/internal/engine.h"

using namespace adstest;
using bolubo::AdType;
using bolubo::GAME_STATE;
using bolubo::GameData;
using engine::ShowResult;

namespace {

// Drives the advertisement manager through real rounds and checks how the game stands after an
// advertisement ends, fails or cannot be shown. The first tests use the scripted service: a test
// puts the round in the caller's state, calls ShowAd, steps frames and then hands out the ending
// with Finish. OccasionTest crosses four occasions with four outcomes this way. The later tests
// use the house provider, where the ending comes from the card's own timer, its skip button or a
// restart of the service. Each test goes through Start, which rebuilds the runtime, and waits are
// counted in frames at 60 to the second.
enum class Outcome { Finished, Skipped, Failed, NotReady };

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Finished: return "Finished";
        case Outcome::Skipped: return "Skipped";
        case Outcome::Failed: return "Failed";
        case Outcome::NotReady: return "NotReady";
    }
    // Reached only by a value outside the enumerators, since the switch has no default.
    return "?";
}

const char* Name(AdType t) {
    switch (t) {
        case AdType::LevelUp: return "LevelUp";
        case AdType::TitleScene: return "TitleScene";
        case AdType::MainScene: return "MainScene";
        case AdType::AdsPoin: return "AdsPoin";
        // AdType has more values than the four occasions, such as None and ScoreScene, and they
        // share this label.
        default: return "Other";
    }
}

struct Case {
    AdType type;
    Outcome outcome;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the parameter as "LevelUp
// Failed" in its messages instead of dumping the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << Name(c.type) << " " << Name(c.outcome); }

// Every occasion with every ending, over a scripted service so that each ending is exact.
class OccasionTest : public AdsGame, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override { Start("always", true); }

    // A skipped advertisement counts as watched, so it earns the same blocks as a finished one.
    // Failed and NotReady earn none.
    static bool Watched(Outcome o) { return o == Outcome::Finished || o == Outcome::Skipped; }

    // Puts the round where the occasion's caller stands.
    void Prepare(AdType type) {
        switch (type) {
            case AdType::LevelUp:
                // Level 6 with a level-up index of 7 makes the raise visible: the test can tell
                // from UserLevel alone whether the manager has applied the index yet.
                round().SetState(GAME_STATE::LEVEL_UP);
                GameData::User().UserLevel = 6;
                field().SetLevelUpIndex(7);
                break;
            case AdType::AdsPoin:
                round().SetState(GAME_STATE::PLAY);
                // BeginPoinAds pauses the round, and the assertion makes sure of it. Without a
                // pause beforehand, the later check that the round resumes would pass for nothing.
                round().BeginPoinAds();
                ASSERT_TRUE(round().isPause());
                break;
            // The title and restart occasions both start from a round that is over.
            default: round().SetState(GAME_STATE::OVER); break;
        }
    }
};

// Runs one occasion with one ending in three stages: what ShowAd does at once, the ending itself,
// and the continuation. The last stage is shared by all four outcomes, because the game has to
// move on even when no advertisement could be shown.
TEST_P(OccasionTest, ContinuesAsItsOccasionNeeds) {
    const auto [type, outcome] = GetParam();
    // Must be set before ShowAd, which asks the service for readiness during the call. With false,
    // the scripted service reports NoFill for the video, the state quoted in the log line below.
    scriptedAds.ready = outcome != Outcome::NotReady;
    Prepare(type);
    const int blocksBefore = generator().createSpecialBlockCount();
    // The reference turns false once its object is destroyed, so it can show that a restart really
    // replaced the round, where a plain pointer could not.
    const engine::Ref<bolubo::GameManager> roundBefore(&round());

    ads().ShowAd(type);

    if (outcome == Outcome::NotReady) {
        EXPECT_TRUE(scriptedAds.shows.empty());
        EXPECT_TRUE(engine::Log::Contains("広告がありません"));
        EXPECT_TRUE(engine::Log::Contains("videoの準備が出来ていません。現在の状態 : NoFill"));
        EXPECT_EQ(Dialog(), nullptr) << "nothing is shown when nothing can be";
    } else if (type == AdType::LevelUp) {
        EXPECT_EQ(round().state(), GAME_STATE::ADS);
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->Message(), "CM Loading...");
        // Stops one frame short of the second: after 59 frames nothing has been requested and the
        // level is still 6. The single step that follows is frame 60, on which the level becomes 7
        // and the video is requested.
        backend.Steps(Frames(1) - 1);
        EXPECT_TRUE(scriptedAds.shows.empty()) << "the box stands a full second first";
        EXPECT_EQ(GameData::User().UserLevel, 6);
        backend.Step();
        EXPECT_EQ(scriptedAds.shows, std::vector<std::string>{"video"});
        EXPECT_EQ(GameData::User().UserLevel, 7) << "the level is raised before the advertisement";
        // The box is still there on the frame of the request and is gone one frame later, while
        // the round stays in ADS until an ending is reported.
        backend.Step();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(round().state(), GAME_STATE::ADS);
    } else {
        // Outside a level-up there is no loading box: the video is requested inside ShowAd, so no
        // frame is stepped before this check.
        EXPECT_EQ(scriptedAds.shows, std::vector<std::string>{"video"});
        const auto effects = backend.audio.Effects();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "PoinHitSE"), effects.end());
    }

    // With NotReady there is nothing to finish, because ShowAd has already run the continuation
    // itself. In the other cases the running type must still be recorded here, since the ending
    // report carries only the placement id and the result, not the occasion.
    if (outcome != Outcome::NotReady) {
        EXPECT_EQ(ads().adType, type);
        scriptedAds.Finish(outcome == Outcome::Finished  ? ShowResult::Finished
                           : outcome == Outcome::Skipped ? ShowResult::Skipped
                                                         : ShowResult::Failed);
    }
    // Both fields are back at rest without a frame in between, so the next ShowAd is accepted
    // straight away.
    EXPECT_EQ(ads().adType, AdType::None);
    EXPECT_FALSE(ads().showedFlg);

    switch (type) {
        case AdType::LevelUp:
            EXPECT_EQ(round().state(), GAME_STATE::START) << "back to the tap prompt";
            EXPECT_EQ(GameData::User().UserLevel, 7);
            EXPECT_EQ(audio().CurrentBGMKey(), "MainBgm");
            EXPECT_TRUE(engine::MusicPlayer::isPlaying());
            break;
        case AdType::TitleScene:
            // Finish was called between frames, so the scene change is only pending here. The step
            // below carries it out.
            EXPECT_EQ(engine::SceneManager::pendingScene(), GameData::Scene_Title);
            EXPECT_EQ(audio().CurrentBGMKey(), "TitleBgm");
            EXPECT_FLOAT_EQ(backend.audio.volume(), 0.5f);
            EXPECT_TRUE(engine::MusicPlayer::loop());
            backend.Step();
            EXPECT_NE(engine::SceneManager::GetSceneByName(GameData::Scene_Title), nullptr);
            break;
        case AdType::MainScene:
            EXPECT_EQ(engine::SceneManager::pendingScene(), GameData::Scene_Main);
            backend.Step();
            EXPECT_FALSE(roundBefore) << "the old round is gone";
            EXPECT_NE(bolubo::GameManager::TryInstance(), nullptr) << "a new round stands";
            break;
        case AdType::AdsPoin:
            EXPECT_FALSE(round().isPause()) << "the round resumes";
            // For a count of 0 before, Finished and Skipped give 3, while Failed and NotReady
            // leave 0. The notice follows the same split.
            EXPECT_EQ(generator().createSpecialBlockCount(), blocksBefore + (Watched(outcome) ? 3 : 0));
            EXPECT_EQ(generator().isSpcialBlockAppearanceRate(), Watched(outcome)) << "the notice";
            break;
        default: break;
    }
}

// Builds the full product of 4 occasions and 4 outcomes, 16 cases. A new occasion added here also
// needs a label in Name and its own branches in Prepare and in the final switch of the test.
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (AdType t : {AdType::LevelUp, AdType::TitleScene, AdType::MainScene, AdType::AdsPoin})
        for (Outcome o : {Outcome::Finished, Outcome::Skipped, Outcome::Failed, Outcome::NotReady}) out.push_back({t, o});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryOccasionAndEnding, OccasionTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, as in "AdsPoin_Skipped". The
                             // std::string is needed because two C strings cannot be joined with
                             // +.
                             return std::string(Name(info.param.type)) + "_" + Name(info.param.outcome);
                         });

class ScriptedAdsTest : public AdsGame {
protected:
    void SetUp() override { Start("always", true); }
};

TEST_F(ScriptedAdsTest, EndingsAreLoggedInTheirOwnWords) {
    round().SetState(GAME_STATE::OVER);
    ads().ShowAd(AdType::MainScene);
    scriptedAds.Finish(ShowResult::Skipped);
    EXPECT_TRUE(engine::Log::Contains("The ad was skipped before reaching the end."));
    // Lets the pending restart happen, so that the second ShowAd runs against the new round.
    backend.Step();
    ads().ShowAd(AdType::MainScene);
    scriptedAds.Finish(ShowResult::Finished);
    EXPECT_TRUE(engine::Log::Contains("The ad was successfully shown."));
    // Called on the manager directly, because the scripted service reports nothing but endings.
    ads().OnAdReady("video");
    ads().OnAdStart("video");
    ads().OnAdError("boom");
    EXPECT_TRUE(engine::Log::Contains("videoの準備が完了"));
    EXPECT_TRUE(engine::Log::Contains("videoの広告が開始"));
    EXPECT_TRUE(engine::Log::Contains("広告でエラー発生 : boom"));
}

// No ShowAd came first, so adType is None when the report arrives. Taking it as an ending would
// move a round in play to another state or scene.
TEST_F(ScriptedAdsTest, AReportWithoutARunningAdvertisementChangesNothing) {
    round().SetState(GAME_STATE::PLAY);
    scriptedAds.Finish(ShowResult::Finished);
    EXPECT_EQ(round().state(), GAME_STATE::PLAY);
    EXPECT_EQ(engine::SceneManager::pendingScene(), "");
}

TEST_F(ScriptedAdsTest, ASecondOccasionWhileOneRunsIsIgnored) {
    round().SetState(GAME_STATE::OVER);
    ads().ShowAd(AdType::TitleScene);
    ads().ShowAd(AdType::MainScene);
    EXPECT_EQ(scriptedAds.shows.size(), 1u);
    // The title scene becomes pending, which shows that the refused second call did not overwrite
    // the recorded occasion with MainScene.
    scriptedAds.Finish(ShowResult::Finished);
    EXPECT_EQ(engine::SceneManager::pendingScene(), GameData::Scene_Title);
}

TEST_F(ScriptedAdsTest, OccasionsOutsideTheFourAreRefused) {
    round().SetState(GAME_STATE::PLAY);
    ads().ShowAd(AdType::ScoreScene);
    ads().ShowAd(AdType::None);
    EXPECT_TRUE(scriptedAds.shows.empty());
    EXPECT_EQ(ads().adType, AdType::None);
    EXPECT_EQ(round().state(), GAME_STATE::PLAY);
}

TEST_F(ScriptedAdsTest, FullScreenAdvertisementPausesPlayingMusic) {
    round().SetState(GAME_STATE::START);
    audio().PlayMainBGM();
    ASSERT_TRUE(engine::MusicPlayer::isPlaying());
    GameData::User().UserLevel = 3;
    field().SetLevelUpIndex(4);
    ads().ShowAd(AdType::LevelUp);
    // The music stops within ShowAd, before the loading box has had its second, and not when the
    // video is requested.
    EXPECT_FALSE(engine::MusicPlayer::isPlaying());
    // 60 frames bring the loading box to the request and one more clears the box, so the ending
    // arrives with the advertisement truly running.
    backend.Steps(Frames(1) + 1);
    scriptedAds.Finish(ShowResult::Finished);
    EXPECT_TRUE(engine::MusicPlayer::isPlaying());
    EXPECT_EQ(audio().CurrentBGMKey(), "MainBgm");
}

// The manager looks at the placement state as well as at IsReady. The forced yes from IsReady gets
// past any waiting, yet the Disabled state still keeps the banner from being shown.
TEST_F(ScriptedAdsTest, BannerWhoseStateIsNotReadyIsLoggedAndNotShown) {
    scriptedAds.bannerState = engine::PlacementState::Disabled;
    scriptedAds.bannerReadyAnyway = true;
    ads().ShowBannerAd();
    EXPECT_EQ(scriptedAds.bannerShows, 0);
    EXPECT_TRUE(engine::Log::Contains("bannerの準備が出来ていません。現在の状態 : Disabled"));
}

TEST_F(ScriptedAdsTest, ShowBannerWaitsForTheBannerThenShowsItOnce) {
    scriptedAds.bannerState = engine::PlacementState::Waiting;
    // The second request comes while the first still waits. If each started its own task, both
    // would wake on Ready and bannerShows would be 2.
    ads().ShowBannerAd();
    ads().ShowBannerAd();
    backend.Steps(10);
    EXPECT_EQ(scriptedAds.bannerShows, 0);
    EXPECT_TRUE(ads().IsWaitingForBanner());
    scriptedAds.bannerState = engine::PlacementState::Ready;
    backend.Steps(2);
    EXPECT_EQ(scriptedAds.bannerShows, 1) << "two requests, one waiting task";
    EXPECT_FALSE(ads().IsWaitingForBanner());
}

// The service belongs to the fixture and lives on after the runtime shuts down, so a manager that
// did not unregister would leave it with a dangling listener pointer.
TEST_F(ScriptedAdsTest, ListenerLeavesWithTheManager) {
    EXPECT_EQ(scriptedAds.listenerCount(), 1u);
    engine::Runtime::Shutdown();
    EXPECT_EQ(scriptedAds.listenerCount(), 0u);
}

// The house provider with and without fill: what a player sees.
class HouseAdsGameTest : public AdsGame {};

TEST_F(HouseAdsGameTest, LevelUpWithoutFillRaisesTheLevelAndReturnsToTheTapPromptAtOnce) {
    // This fixture has no SetUp of its own, so each test picks the fill setting when it calls
    // Start.
    Start("never", false);
    WaitForLoad();
    round().SetState(GAME_STATE::LEVEL_UP);
    field().SetLevelUpIndex(12);
    ads().ShowAd(AdType::LevelUp);
    // Checked before any frame is stepped: without fill the whole continuation, including the
    // raise to level 12, runs inside ShowAd and no loading box is opened.
    EXPECT_EQ(round().state(), GAME_STATE::START);
    EXPECT_EQ(GameData::User().UserLevel, 12);
    EXPECT_EQ(Dialog(), nullptr);
    backend.Step();
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(round().state(), GAME_STATE::START) << "waits for the tap";
}

TEST_F(HouseAdsGameTest, LevelUpShowsCmLoadingForOneSecondThenTheCard) {
    Start("always", false);
    WaitForLoad();
    round().SetState(GAME_STATE::LEVEL_UP);
    field().SetLevelUpIndex(12);
    ads().ShowAd(AdType::LevelUp);
    int loadingFrames = 0;
    // Counts the frames on which the box stands alone. The limit of 180 frames ends the loop if
    // the card never comes, and the exact count of 60 is checked afterwards.
    while (Dialog() && !Card() && loadingFrames < Frames(3)) {
        EXPECT_EQ(Dialog()->Message(), "CM Loading...");
        EXPECT_EQ(round().state(), GAME_STATE::ADS);
        backend.Step();
        ++loadingFrames;
    }
    EXPECT_EQ(loadingFrames, Frames(1));
    ASSERT_NE(Card(), nullptr);
    backend.Step();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(round().state(), GAME_STATE::ADS);
    // The card runs for about 300 frames and one has been stepped already, so more than 294 must
    // remain. A card that closed early would fail here.
    EXPECT_GT(RunUntilCardGone(), Frames(4.9));
    EXPECT_EQ(round().state(), GAME_STATE::START);
    EXPECT_EQ(GameData::User().UserLevel, 12);
}

TEST_F(HouseAdsGameTest, SkippedAdsPoinAdvertisementStillGrantsThreeBlocksWithTheNotice) {
    Start("always", false);
    WaitForLoad();
    round().SetState(GAME_STATE::PLAY);
    round().BeginPoinAds();
    const int before = generator().createSpecialBlockCount();
    ads().ShowAd(AdType::AdsPoin);
    ASSERT_NE(Card(), nullptr);
    // 72 frames take the card past the delay during which its skip button does not respond.
    backend.Steps(Frames(1.2));
    EXPECT_TRUE(round().isPause());
    TapObject("SkipButton");
    EXPECT_EQ(Card(), nullptr);
    EXPECT_FALSE(round().isPause());
    EXPECT_EQ(generator().createSpecialBlockCount(), before + 3);
    EXPECT_TRUE(generator().isSpcialBlockAppearanceRate());
}

TEST_F(HouseAdsGameTest, AdsPoinWithoutFillResumesWithoutBlocks) {
    Start("never", false);
    WaitForLoad();
    round().SetState(GAME_STATE::PLAY);
    round().BeginPoinAds();
    const int before = generator().createSpecialBlockCount();
    ads().ShowAd(AdType::AdsPoin);
    EXPECT_FALSE(round().isPause());
    EXPECT_EQ(generator().createSpecialBlockCount(), before);
    EXPECT_FALSE(generator().isSpcialBlockAppearanceRate());
}

TEST_F(HouseAdsGameTest, ReturningToTheTitleAfterTheAdvertisementPlaysTitleBgm) {
    Start("always", false);
    WaitForLoad();
    round().SetState(GAME_STATE::OVER);
    ads().ShowAd(AdType::TitleScene);
    ASSERT_GT(RunUntilCardGone(), 0);
    const long long finishedAt = engine::Time::frameCount();
    // Looks for the music on the very frame the card went away, so music started on any later
    // frame does not satisfy the check.
    const auto* title = MusicStartedAt(finishedAt, "TitleBgm");
    ASSERT_NE(title, nullptr) << "the continuation itself starts the title music";
    EXPECT_TRUE(title->loop);
    EXPECT_FLOAT_EQ(backend.audio.volume(), 0.5f);
    // No extra step is needed: the ending arrived inside a frame, and the scene change was carried
    // out before that frame was over.
    EXPECT_NE(engine::SceneManager::GetSceneByName(GameData::Scene_Title), nullptr);
}

TEST_F(HouseAdsGameTest, RestartWithoutFillReloadsTheRoundAtOnce) {
    Start("never", false);
    WaitForLoad();
    round().SetState(GAME_STATE::OVER);
    const engine::Ref<bolubo::GameManager> before(&round());
    ads().ShowAd(AdType::MainScene);
    EXPECT_EQ(engine::SceneManager::pendingScene(), GameData::Scene_Main);
    backend.Step();
    EXPECT_FALSE(before) << "the old round is gone";
    EXPECT_NE(bolubo::GameManager::TryInstance(), nullptr);
    EXPECT_NE(bolubo::AdsManager::TryInstance(), nullptr) << "the manager outlives the round";
}

TEST_F(HouseAdsGameTest, BannerFollowsWhatTheGameWants) {
    // WaitForLoad is left out on purpose, so that the request meets a banner that is still
    // loading.
    Start("always", false);
    ads().ShowBannerAd();
    EXPECT_TRUE(ads().IsWaitingForBanner()) << "the banner is still loading";
    WaitForLoad();
    EXPECT_TRUE(engine::Ads().IsBannerVisible());
    ads().HideBannerAd();
    backend.Step();
    EXPECT_FALSE(engine::Ads().IsBannerVisible());
    EXPECT_FALSE(ads().IsWaitingForBanner()) << "hidden on purpose: not asked for again";
    backend.Steps(10);
    EXPECT_FALSE(engine::Ads().IsBannerVisible());
}

TEST_F(HouseAdsGameTest, BannerHiddenWhileStillLoadingIsRemovedAsSoonAsItShows) {
    Start("always", false);
    int shownNotices = 0;
    // The manager's own callback is kept and called from the wrapper, so the notice is counted
    // without taking away the manager's reaction to it.
    auto shown = ads().bannerOptions.showCallback;
    ads().bannerOptions.showCallback = [&shownNotices, shown] {
        ++shownNotices;
        shown();
    };
    ads().ShowBannerAd();
    ads().HideBannerAd();  // before the banner placement has loaded
    // Hiding does not cancel the waiting task. The task still shows the banner when it becomes
    // ready, and the late banner is then taken down.
    EXPECT_TRUE(ads().IsWaitingForBanner());
    int visibleFrames = 0;
    for (int i = 0; i < Frames(1); ++i) {
        backend.Step();
        // Adds 1 for each frame that ends with the banner visible, so a total of 0 proves it never
        // outlasted the frame it appeared in.
        visibleFrames += engine::Ads().IsBannerVisible();
    }
    EXPECT_FALSE(ads().IsWaitingForBanner()) << "the task showed it once it was ready";
    EXPECT_EQ(shownNotices, 1) << "the late banner did appear";
    EXPECT_EQ(visibleFrames, 0) << "and went in the same frame";
    EXPECT_FALSE(ads().m_hasDisplayBanner);
}

TEST_F(HouseAdsGameTest, WantedBannerComesBackAfterAFullScreenCard) {
    Start("always", false);
    WaitForLoad();
    ads().ShowBannerAd();
    backend.Step();
    ASSERT_TRUE(engine::Ads().IsBannerVisible());
    round().SetState(GAME_STATE::PLAY);
    round().BeginPoinAds();
    ads().ShowAd(AdType::AdsPoin);
    backend.Step();
    EXPECT_FALSE(engine::Ads().IsBannerVisible()) << "the banner steps aside for the card";
    // The manager is already waiting for the banner again while the card is up. The placement
    // reloads in far less time than the card's five seconds, so two frames after the card are
    // enough.
    EXPECT_TRUE(ads().IsWaitingForBanner());
    ASSERT_GT(RunUntilCardGone(), 0);
    backend.Steps(2);
    EXPECT_TRUE(engine::Ads().IsBannerVisible()) << "still wanted, so shown again";
}

TEST_F(HouseAdsGameTest, FailedAdvertisementNeverLeavesTheRoundStuck) {
    Start("always", false);
    WaitForLoad();
    round().SetState(GAME_STATE::LEVEL_UP);
    field().SetLevelUpIndex(30);
    ads().ShowAd(AdType::LevelUp);
    // 90 frames are 60 for the loading box and about 30 of the card, so the restart hits a card
    // that is in the middle of its run.
    backend.Steps(Frames(1.5));
    ASSERT_NE(Card(), nullptr);
    ASSERT_EQ(round().state(), GAME_STATE::ADS);
    engine::Ads().Initialize("bolubo-android", true);  // the service starts over: the card is lost
    backend.Steps(2);
    EXPECT_EQ(round().state(), GAME_STATE::START);
    EXPECT_EQ(GameData::User().UserLevel, 30);

    // The restart sent the placements back to loading. Without this wait, the next ShowAd would
    // take the path for a video that is not ready and no card would appear.
    WaitForLoad();
    round().SetState(GAME_STATE::PLAY);
    round().BeginPoinAds();
    const int before = generator().createSpecialBlockCount();
    ads().ShowAd(AdType::AdsPoin);
    ASSERT_NE(Card(), nullptr);
    engine::Ads().Initialize("bolubo-android", true);
    backend.Steps(2);
    EXPECT_FALSE(round().isPause());
    // A lost card counts as failed and not as skipped, so the round resumes without the three
    // blocks.
    EXPECT_EQ(generator().createSpecialBlockCount(), before);
    EXPECT_TRUE(engine::Log::Contains("広告の表示に失敗しました"));
}

TEST_F(HouseAdsGameTest, UnknownFillSettingIsReportedAndFillsAlways) {
    Start("sometimes", false);
    EXPECT_TRUE(engine::Log::Contains("adsFill"));
    WaitForLoad();
    // An unreadable setting falls back to filling, so the video still becomes ready.
    EXPECT_TRUE(engine::Ads().IsReady("video"));
}

}  // namespace

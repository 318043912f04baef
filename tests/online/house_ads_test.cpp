// The local house-ad provider behind the advertisement interface: loading, fill, the card with
// its countdown and skip button, the banner strip and when callbacks arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// Exercises the house-ad provider directly through Ads(), in an empty scene without the game's
// managers. A placement goes from Waiting to Ready or NoFill after about half a second, a
// full-screen show uses up the loaded video, and the video loads again once its card is gone.
// Callbacks are not delivered inside the call that causes them but on a later frame, so tests step
// the backend before they count events. RecordingListener notes each callback with its frame
// number, which lets tests check timing as well as order.
struct Event {
    std::string text;
    long long frame;
};

// Flattens each callback to text such as "finish:video:Skipped". Tests pick the detail by the
// length of the prefix: "finish:" matches any ending, "finish:video:Failed" just one kind.
class RecordingListener : public AdListener {
public:
    std::vector<Event> events;
    void OnAdReady(const std::string& id) override { Add("ready:" + id); }
    void OnAdError(const std::string& message) override { Add("error:" + message); }
    void OnAdStart(const std::string& id) override { Add("start:" + id); }
    void OnAdFinish(const std::string& id, ShowResult r) override { Add("finish:" + id + ":" + ToString(r)); }
    int Count(const std::string& prefix) const {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test
        // and not a search through the whole string.
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const Event& e) { return e.text.rfind(prefix, 0) == 0; }));
    }
    // Returns the first match, or null if there is none. The pointer leads into the vector, so it
    // is good only until another event is added or the events are cleared.
    const Event* Find(const std::string& prefix) const {
        for (const auto& e : events)
            if (e.text.rfind(prefix, 0) == 0) return &e;
        return nullptr;
    }

private:
    void Add(std::string text) { events.push_back({std::move(text), Time::frameCount()}); }
};

// Adding 0.5 before the cast rounds to the nearest frame instead of cutting down: 2.9 seconds give
// 174 frames and 0.6 seconds give 36.
constexpr int kFrames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The provider and the runtime are global, so whatever an earlier test left running is
        // shut down before this one boots.
        Runtime::Shutdown();
        Log::SetConsoleEnabled(false);
        Log::ClearRecent();
        SceneManager::Register("AdsTest", [](Scene&) {});
        Runtime::Boot("AdsTest");
        Ads().SetFill(AdFill::Always);
        Ads().AddListener(&listener);
    }
    void TearDown() override {
        // The listener is a member of the fixture and has to leave the provider before it is
        // destroyed. The fill setting is put back as well, since it would otherwise carry over to
        // the next test.
        Ads().RemoveListener(&listener);
        Ads().SetFill(AdFill::Always);
        Runtime::Shutdown();
    }

    // Brings both placements to Ready, with 36 frames against a load of about 30. It then drops
    // the events of the load, so a "ready:video" counted later can only come from a reload.
    void InitReady() {
        Ads().Initialize("house-test", true);
        backend.Steps(kFrames(0.6));
        ASSERT_TRUE(Ads().IsReady("video"));
        ASSERT_TRUE(Ads().IsReady("banner"));
        listener.events.clear();
    }

    static GameObject* Card() { return GameObject::Find("HouseAdCard"); }
    static GameObject* BannerStrip() { return GameObject::Find("HouseAdBanner"); }
    // Gives an empty text when there is no countdown object, so a comparison fails with a readable
    // message instead of a null access.
    static std::string Countdown() {
        GameObject* c = GameObject::Find("Countdown");
        return c ? c->GetComponent<Text>()->text : "";
    }
    void TapObject(const char* name) {
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        backend.pointer().Tap(g->GetComponent<RectTransform>()->ScreenCenter());
        backend.Steps(2);
    }

    headless::Backend backend;
    RecordingListener listener;
};

TEST_F(HouseAdsTest, PlacementsBecomeReadyAfterAShortLoad) {
    Ads().Initialize("house-test", false);
    EXPECT_TRUE(Ads().IsInitialized());
    EXPECT_EQ(Ads().GetPlacementState("video"), PlacementState::Waiting);
    EXPECT_FALSE(Ads().IsReady("banner"));
    // An id the provider does not know is NotAvailable, which is different from a known placement
    // that is still loading.
    EXPECT_EQ(Ads().GetPlacementState("interstitial"), PlacementState::NotAvailable);

    // 29 frames are too few and 31 are enough, which pins the load to half a second with one frame
    // of leeway.
    backend.Steps(kFrames(0.5) - 1);
    EXPECT_FALSE(Ads().IsReady("video"));
    backend.Steps(2);
    EXPECT_TRUE(Ads().IsReady("video"));
    EXPECT_TRUE(Ads().IsReady("banner"));
    EXPECT_EQ(listener.Count("ready:video"), 1);
    EXPECT_EQ(listener.Count("ready:banner"), 1);
    backend.Steps(60);
    EXPECT_EQ(listener.Count("ready:"), 2) << "ready is reported once per load";
}

TEST_F(HouseAdsTest, WithoutFillNothingGetsReadyUntilFillReturns) {
    Ads().SetFill(AdFill::Never);
    Ads().Initialize("house-test", true);
    backend.Steps(kFrames(8));
    EXPECT_EQ(Ads().GetPlacementState("video"), PlacementState::NoFill);
    EXPECT_EQ(Ads().GetPlacementState("banner"), PlacementState::NoFill);
    EXPECT_EQ(listener.Count("ready:"), 0);

    // A show without fill still gets an ending, Failed, on the next frame. A caller that waits for
    // the ending is therefore not left hanging.
    Ads().Show("video");
    backend.Step();
    EXPECT_EQ(listener.Count("finish:video:Failed"), 1);
    EXPECT_EQ(Card(), nullptr);

    // No second Initialize is needed: the provider picks up the new setting by itself and loads
    // both placements within 36 frames.
    Ads().SetFill(AdFill::Always);
    backend.Steps(kFrames(0.6));
    EXPECT_TRUE(Ads().IsReady("video"));
    EXPECT_TRUE(Ads().IsReady("banner"));
}

// Restarts the provider once for each of 24 seeds and notes how the load ended. Both endings must
// occur, and together they must make up all 24, so no load is still Waiting after 36 frames.
// Running the same seeds again must give the same list.
TEST_F(HouseAdsTest, RandomFillReachesBothOutcomesAndFollowsTheSeed) {
    auto outcomes = [&] {
        std::vector<PlacementState> out;
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            // Seeded before Initialize, so that whatever the load draws comes from this seed.
            Random::Seed(seed);
            Ads().Initialize("house-test", true);
            backend.Steps(kFrames(0.6));
            out.push_back(Ads().GetPlacementState("video"));
        }
        return out;
    };
    Ads().SetFill(AdFill::Random);
    const auto first = outcomes();
    EXPECT_NE(std::count(first.begin(), first.end(), PlacementState::Ready), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), PlacementState::NoFill), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), PlacementState::Ready) +
                  std::count(first.begin(), first.end(), PlacementState::NoFill),
              static_cast<long>(first.size()));
    EXPECT_EQ(outcomes(), first);
}

TEST_F(HouseAdsTest, FillSettingTextsParse) {
    EXPECT_EQ(ParseAdFill("always"), AdFill::Always);
    EXPECT_EQ(ParseAdFill("never"), AdFill::Never);
    EXPECT_EQ(ParseAdFill("random"), AdFill::Random);
    // Parsing is exact about case, and an unknown text gives no value, which leaves the choice of
    // a fallback to the caller.
    EXPECT_EQ(ParseAdFill("Always"), std::nullopt);
    EXPECT_EQ(ParseAdFill(""), std::nullopt);
    EXPECT_EQ(ParseAdFill("sometimes"), std::nullopt);
}

TEST_F(HouseAdsTest, CardCountsDownAndFinishesThenThePlacementReloads) {
    InitReady();
    const long long shownAt = Time::frameCount();
    Ads().Show("video");
    EXPECT_TRUE(Ads().IsShowing());
    EXPECT_EQ(listener.events.size(), 0u) << "nothing is reported inside the call";
    ASSERT_NE(Card(), nullptr);
    EXPECT_FALSE(Ads().IsReady("video")) << "the loaded advertisement is used up";

    backend.Step();
    EXPECT_EQ(listener.Count("start:video"), 1);
    EXPECT_EQ(Countdown(), "残り 5 秒");
    // 121 frames have passed, about 2.02 seconds, so 2.98 are left and the text says 3: the
    // remaining time is rounded up.
    backend.Steps(kFrames(2));
    EXPECT_EQ(Countdown(), "残り 3 秒");
    // Brings the total to 294 frames, just short of the 300 at which the card ends. The 12 frames
    // that follow carry it past that point.
    backend.Steps(kFrames(2.9) - 1);
    EXPECT_EQ(listener.Count("finish:"), 0);
    ASSERT_NE(Card(), nullptr);

    backend.Steps(kFrames(0.2));
    ASSERT_EQ(listener.Count("finish:video:Finished"), 1);
    // Measured from the call to Show and not from the start report, with one frame of leeway on
    // either side.
    EXPECT_NEAR(static_cast<double>(listener.Find("finish:")->frame - shownAt), kFrames(5), 1);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_FALSE(Ads().IsShowing());

    backend.Steps(kFrames(0.6));
    EXPECT_TRUE(Ads().IsReady("video"));
    EXPECT_EQ(listener.Count("ready:video"), 1);
}

TEST_F(HouseAdsTest, SkipButtonWorksOnlyAfterItsDelay) {
    InitReady();
    Ads().Show("video");
    // With the frames that TapObject adds, the tap comes about a third of a second in and has no
    // effect. After the 48 frames below, the card is more than a second old and the same button
    // works.
    backend.Steps(kFrames(0.3));
    TapObject("SkipButton");
    backend.Step();
    EXPECT_EQ(listener.Count("finish:"), 0) << "too early to skip";
    ASSERT_NE(Card(), nullptr);

    backend.Steps(kFrames(0.8));
    const long long tappedAt = Time::frameCount();
    TapObject("SkipButton");
    ASSERT_EQ(listener.Count("finish:video:Skipped"), 1);
    EXPECT_LE(listener.Find("finish:")->frame - tappedAt, 2);
    EXPECT_EQ(Card(), nullptr);
    // 360 frames are longer than the whole five seconds, so a countdown still running behind the
    // skip would report a second ending here.
    backend.Steps(kFrames(6));
    EXPECT_EQ(listener.Count("finish:"), 1) << "a skipped card does not finish again";
}

TEST_F(HouseAdsTest, CardCoversTheScreenAboveOtherCanvases) {
    InitReady();
    GameObject* game = GameObject::Create("GameCanvas");
    // Order 1000 with a button stretched over the whole canvas is a hard case: any tap the card
    // lets through would be counted.
    game->AddComponent<Canvas>()->sortingOrder = 1000;
    GameObject* button = GameObject::Create("GameButton");
    button->transform().SetParent(&game->transform(), false);
    button->AddComponent<RectTransform>()->Stretch();
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->AddListener([&] { ++clicks; });

    Ads().Show("video");
    backend.Step();
    backend.pointer().Tap({540, 960});
    backend.Steps(2);
    EXPECT_EQ(clicks, 0) << "the card swallows the pointer";
    // Once the card has run out, the same tap must arrive. This proves the button was reachable
    // all along and that the card was what held the first tap back.
    backend.Steps(kFrames(5));
    backend.pointer().Tap({540, 960});
    backend.Steps(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HouseAdsTest, ShowFailsWhenNotReadyOrWhileAnotherRuns) {
    InitReady();
    Ads().Show("video");
    // Two refusals follow: the video is already running, and the banner cannot be shown while it
    // does. Each gives an error and a Failed ending, but neither disturbs the running card, which
    // still finishes as usual.
    Ads().Show("video");
    Ads().Show("banner");
    backend.Step();
    EXPECT_EQ(listener.Count("finish:video:Failed"), 1);
    EXPECT_EQ(listener.Count("finish:banner:Failed"), 1);
    EXPECT_EQ(listener.Count("error:"), 2);
    EXPECT_EQ(listener.Count("start:video"), 1);
    backend.Steps(kFrames(5.1));
    EXPECT_EQ(listener.Count("finish:video:Finished"), 1) << "the first one runs to its end";
}

TEST_F(HouseAdsTest, EmptyGameIdIsRefused) {
    Ads().Initialize("", true);
    backend.Steps(kFrames(1));
    EXPECT_FALSE(Ads().IsInitialized());
    EXPECT_EQ(Ads().GetPlacementState("video"), PlacementState::NotAvailable);
    EXPECT_EQ(listener.Count("error:"), 1);
    Ads().Show("video");
    backend.Step();
    EXPECT_EQ(listener.Count("finish:video:Failed"), 1);
}

// Starting over drops the card, but its ending is still owed to the listener. It comes as Failed,
// exactly once, and AdsManager depends on it to let the round go on.
TEST_F(HouseAdsTest, InitialisingAgainDuringACardReportsItFailed) {
    InitReady();
    Ads().Show("video");
    backend.Step();
    Ads().Initialize("house-test", true);
    backend.Steps(2);
    EXPECT_EQ(listener.Count("finish:video:Failed"), 1);
    EXPECT_EQ(Card(), nullptr);
}

TEST_F(HouseAdsTest, BannerShowsAtTheBottomCentreAndReportsShownClickedHidden) {
    InitReady();
    int shown = 0, hidden = 0, clicked = 0;
    BannerOptions options{[&] { ++shown; }, [&] { ++hidden; }, [&] { ++clicked; }};
    Ads().SetBannerPosition(BannerPosition::BottomCenter);
    Ads().ShowBanner("banner", options);
    // ShowBanner only records the request. The strip, its visibility and the shown callback all
    // come with the next frame.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Ads().IsBannerVisible());
    backend.Step();
    EXPECT_TRUE(Ads().IsBannerVisible());
    EXPECT_EQ(shown, 1);
    ASSERT_NE(BannerStrip(), nullptr);
    const Rect r = BannerStrip()->GetComponent<RectTransform>()->ScreenRect();
    // The strip's middle must lie at x 540, half the screen width, and y 0 is the bottom edge.
    EXPECT_NEAR(r.x + r.width / 2, 540, 0.5);
    EXPECT_NEAR(r.y, 0, 0.5);
    EXPECT_GT(r.height, 0);

    TapObject("HouseAdBanner");
    EXPECT_EQ(clicked, 1);

    Ads().HideBanner(false);
    EXPECT_EQ(hidden, 0) << "reported at the next pump";
    backend.Step();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Ads().IsBannerVisible());
    EXPECT_EQ(BannerStrip(), nullptr);
    Ads().HideBanner(false);
    backend.Step();
    EXPECT_EQ(hidden, 1) << "an already hidden banner reports nothing";
    EXPECT_TRUE(Ads().IsReady("banner")) << "hidden, not destroyed";
}

TEST_F(HouseAdsTest, BannerDrawsAboveScreensAndBelowDialogs) {
    InitReady();
    // Puts a button over a whole canvas of the given order, so a tap anywhere lands on the topmost
    // layer and the counters tell which one that was. The counter is held by reference and must
    // outlive the button.
    auto makeLayer = [](const char* name, int order, int& clicks) {
        GameObject* canvas = GameObject::Create(name);
        canvas->AddComponent<Canvas>()->sortingOrder = order;
        GameObject* button = GameObject::Create(std::string(name) + "Button");
        button->transform().SetParent(&canvas->transform(), false);
        button->AddComponent<RectTransform>()->Stretch();
        button->AddComponent<Image>();
        button->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
        return canvas;
    };
    int screen = 0, dialog = 0, banner = 0;
    makeLayer("Screen", 20, screen);
    Ads().ShowBanner("banner", {{}, {}, [&] { ++banner; }});
    backend.Step();
    // Taken once and used for both taps, so the sorting order alone decides who gets them: the
    // banner wins over order 20 and loses to order 1000.
    const Vec2 bannerCentre = BannerStrip()->GetComponent<RectTransform>()->ScreenCenter();
    backend.pointer().Tap(bannerCentre);
    backend.Steps(2);
    EXPECT_EQ(banner, 1);
    EXPECT_EQ(screen, 0);

    makeLayer("Dialog", 1000, dialog);
    backend.pointer().Tap(bannerCentre);
    backend.Steps(2);
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(banner, 1);
}

TEST_F(HouseAdsTest, BannerHiddenBeforeItAppearsNeverShows) {
    InitReady();
    int shown = 0;
    Ads().ShowBanner("banner", {[&] { ++shown; }, {}, {}});
    // Both calls fall in the same frame, so the hide cancels a request that has not been carried
    // out yet, and not even the shown callback is made.
    Ads().HideBanner(false);
    backend.Steps(5);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Ads().IsBannerVisible());
}

TEST_F(HouseAdsTest, BannerStepsAsideWhileACardCoversTheScreen) {
    InitReady();
    int hidden = 0;
    Ads().ShowBanner("banner", {{}, [&] { ++hidden; }, {}});
    backend.Step();
    ASSERT_TRUE(Ads().IsBannerVisible());
    Ads().Show("video");
    backend.Step();
    EXPECT_FALSE(Ads().IsBannerVisible());
    EXPECT_EQ(hidden, 1);
    // Stepping aside for a card uses the banner up, unlike HideBanner(false), which leaves it
    // ready. It has to load again and be asked for again before it can return.
    EXPECT_EQ(Ads().GetPlacementState("banner"), PlacementState::Waiting);
    backend.Steps(kFrames(5.1));
    EXPECT_TRUE(Ads().IsReady("banner"));
}

TEST_F(HouseAdsTest, BannerThatIsNotReadyIsNotShown) {
    Ads().SetFill(AdFill::Never);
    Ads().Initialize("house-test", true);
    backend.Steps(kFrames(1));
    int shown = 0;
    Ads().ShowBanner("banner", {[&] { ++shown; }, {}, {}});
    backend.Steps(3);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Ads().IsBannerVisible());
    // The refusal is reported once through the listener, while the banner's own callbacks stay
    // silent.
    EXPECT_EQ(listener.Count("error:"), 1);
}

TEST_F(HouseAdsTest, ShutdownLeavesNothingBehind) {
    InitReady();
    Ads().Show("video");
    Runtime::Shutdown();
    EXPECT_FALSE(Ads().IsInitialized());
    EXPECT_FALSE(Ads().IsShowing());
    EXPECT_FALSE(Ads().IsReady("video"));
    // The scene is registered again before booting, in the same order as SetUp does after its own
    // shutdown.
    SceneManager::Register("AdsTest", [](Scene&) {});
    Runtime::Boot("AdsTest");
    // A fresh load must work after the shutdown, and the card that was open before it must not
    // come back.
    InitReady();
    EXPECT_FALSE(Ads().IsShowing());
}

}  // namespace

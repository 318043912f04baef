// The local house-ad provider: the game's own promotions behind the advertisement interface.
// Placements "load" for a moment of game time and then have something to show or not, as the fill
// setting says; nothing leaves the machine. It pumps itself from a component of its own on the
// surviving scene, so results arrive on the main thread in the update phase of a frame.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/ads_house_art.h"
#include "platform/ui.h"

namespace engine {

// There is no default case, so a compiler that checks enum switches can point out a state added
// later. The last return answers for a value outside the enum.
const char* ToString(PlacementState state) {
    switch (state) {
        case PlacementState::Ready: return "Ready";
        case PlacementState::NotAvailable: return "NotAvailable";
        case PlacementState::Disabled: return "Disabled";
        case PlacementState::Waiting: return "Waiting";
        case PlacementState::NoFill: return "NoFill";
    }
    return "NotAvailable";
}

const char* ToString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

const char* ToString(AdFill fill) {
    switch (fill) {
        case AdFill::Always: return "always";
        case AdFill::Never: return "never";
        case AdFill::Random: return "random";
    }
    return "always";
}

// Compares with the names ToString gives, so the spelling is kept in one place. The match is
// exact: "never" parses, "Never" gives an empty optional.
std::optional<AdFill> ParseAdFill(std::string_view text) {
    for (AdFill f : {AdFill::Always, AdFill::Never, AdFill::Random})
        if (text == ToString(f)) return f;
    return std::nullopt;
}

namespace {

// Game seconds.
constexpr double kLoadSeconds = 0.5;         // a placement's load
constexpr double kNoFillRetrySeconds = 5.0;  // a placement without fill tries again
constexpr double kCardSeconds = 5.0;         // the full-screen card's countdown
constexpr double kSkipAfterSeconds = 1.0;    // the skip button works from then on

enum class PlacementKind { FullScreen, Banner };

// Pump moves a placement from Waiting to Ready or NoFill, and from NoFill back to Waiting after
// the retry time. Show puts a Ready full-screen placement back to Waiting; showing a banner leaves
// its state alone.
struct Placement {
    PlacementKind kind;
    PlacementState state = PlacementState::NotAvailable;
    // In NoFill the same field holds the time at which the next load starts.
    double resolveAt = 0;  // while loading: when the fill is decided
};

// Gives the service, which is no component itself, a call in each update. CreateHost sets the
// function.
class HouseAdHost : public Component {
public:
    std::function<void()> pump;
    void Update() override {
        if (pump) pump();
    }
};

// Calls from the game change state at once but only queue their results; Pump then advances loads,
// card and banner by game time and delivers the queue. At most one card and one banner exist, and
// a set root in card_ or bannerView_ is what marks them as showing.
class HouseAdService final : public AdService {
public:
    // May be called again to start over. The order matters: the interrupted placement is read
    // before TearDown clears it, and its result is posted afterwards because TearDown also empties
    // the queue. The host is created before the id is checked, so that even a refusal has a pump
    // to deliver its error.
    void Initialize(const std::string& gameId, bool testMode) override {
        const std::string interrupted = card_.root ? showingId_ : std::string();
        TearDown();
        CreateHost();
        if (!interrupted.empty()) PostFinish(interrupted, ShowResult::Failed);  // its card is gone
        testMode_ = testMode;
        if (gameId.empty()) {
            PostError("initialisation refused: the game id is empty");
            return;
        }
        gameId_ = gameId;
        initialized_ = true;
        // A generator of its own, so the fill never shifts the game's random sequence.
        fillRandom_.seed(Random::seed() ^ 0x5eedAd5u);
        // Pump looks the banner up by the literal name "banner", so the two must change together.
        placements_ = {{"video", {PlacementKind::FullScreen}}, {"banner", {PlacementKind::Banner}}};
        for (auto& [id, p] : placements_) StartLoad(p, kLoadSeconds);
    }

    // The flag alone is not enough: an engine shutdown can take the host away without TearDown
    // having run.
    bool IsInitialized() const override { return Alive() && initialized_; }
    bool IsTestMode() const override { return testMode_; }

    // Null and repeated listeners are ignored, so one listener gets each event once. The list
    // holds plain pointers and survives Initialize; a listener has to be removed before it is
    // destroyed.
    void AddListener(AdListener* listener) override {
        if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }
    void RemoveListener(AdListener* listener) override {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }

    bool IsReady(const std::string& placementId) const override {
        return GetPlacementState(placementId) == PlacementState::Ready;
    }

    PlacementState GetPlacementState(const std::string& placementId) const override {
        if (!IsInitialized()) return PlacementState::NotAvailable;
        const auto it = placements_.find(placementId);
        if (it == placements_.end()) return PlacementState::NotAvailable;
        // The banner steps aside while a full-screen card covers the screen.
        if (it->second.kind == PlacementKind::Banner && card_.root && it->second.state == PlacementState::Ready)
            return PlacementState::Waiting;
        return it->second.state;
    }

    // The refusals are tested in this order because the later ones read the iterator, which must
    // not be end(). A refused call queues an error and then a Failed finish, so a caller waiting
    // for OnAdFinish still gets its answer.
    void Show(const std::string& placementId) override {
        const auto it = IsInitialized() ? placements_.find(placementId) : placements_.end();
        std::string refusal;
        if (!IsInitialized()) refusal = "the service is not initialised";
        else if (it == placements_.end() || it->second.kind != PlacementKind::FullScreen)
            refusal = "no full-screen placement named " + placementId;
        else if (card_.root) refusal = "another advertisement is showing";
        else if (it->second.state != PlacementState::Ready)
            refusal = placementId + " is not ready (" + ToString(it->second.state) + ")";
        if (!refusal.empty()) {
            PostError("show failed: " + refusal);
            PostFinish(placementId, ShowResult::Failed);
            return;
        }
        it->second.state = PlacementState::Waiting;  // used up; it loads again after the card
        showingId_ = placementId;
        skipPressed_ = false;
        cardStart_ = Time::time();
        // A press only sets a flag, and TickCard closes the card in a pump, so the button is not
        // destroyed from inside its own callback. Presses in the first second are dropped here
        // too, whatever the button's state.
        card_ = house_ads::BuildCard(cardCanvas_->transform(), NextPromotion(), testMode_, [this] {
            if (card_.root && Time::time() - cardStart_ >= kSkipAfterSeconds) skipPressed_ = true;
        });
        // The countdown label is built empty; this fills it before the first pump reaches the
        // card.
        house_ads::UpdateCard(card_, static_cast<float>(kCardSeconds), false);
        // The card displaces a visible banner. It is not marked pending again, so it comes back
        // only after another ShowBanner.
        if (bannerView_.root) {
            RemoveBannerView();
            PostBanner(bannerOptions_.hideCallback);
        }
        const std::string id = placementId;
        Post([this, id] {
            for (AdListener* l : Listeners())
                if (Listening(l)) l->OnAdStart(id);
        });
    }

    bool IsShowing() const override { return Alive() && static_cast<bool>(card_.root); }

    // Read when a banner is built, so a banner already on screen stays where it is.
    void SetBannerPosition(BannerPosition position) override { bannerPosition_ = position; }

    // Also refuses while a card is up, since GetPlacementState then reports a ready banner as
    // Waiting.
    void ShowBanner(const std::string& placementId, BannerOptions options) override {
        if (!IsReady(placementId) || placements_.at(placementId).kind != PlacementKind::Banner) {
            PostError("banner not shown: " + placementId + " is " + ToString(GetPlacementState(placementId)));
            return;
        }
        bannerOptions_ = std::move(options);
        // With a banner already visible only the options change. Its click handler reads
        // bannerOptions_ at the time of the click, so the new callback takes effect without
        // rebuilding, and no show callback is queued.
        if (bannerView_.root) return;
        bannerPending_ = true;  // appears at the next pump, as a loaded banner view does
    }

    void HideBanner(bool destroy) override {
        bannerPending_ = false;
        if (bannerView_.root) {
            RemoveBannerView();
            PostBanner(bannerOptions_.hideCallback);
        }
        // Comes after PostBanner, which has queued its own copy of the hide callback.
        if (destroy) bannerOptions_ = {};
    }

    bool IsBannerVisible() const override { return Alive() && static_cast<bool>(bannerView_.root); }

    // Ready placements stay ready, even under Never. Those still loading need no change because
    // Filled reads the setting when their time is up.
    void SetFill(AdFill fill) override {
        fill_ = fill;
        // Placements waiting out a missing fill try again soon under the new setting.
        if (!IsInitialized()) return;
        for (auto& [id, p] : placements_)
            if (p.state == PlacementState::NoFill) StartLoad(p, kLoadSeconds);
    }

private:
    // The host lives on the surviving scene; when the engine is shut down it is gone and so is
    // everything the service had on screen.
    bool Alive() const { return host_ && bannerCanvas_ && cardCanvas_; }

    static GameObject* CreateCanvas(const char* name, int order) {
        GameObject* g = GameObject::Create(name);
        SceneManager::DontDestroyOnLoad(g);
        g->AddComponent<Canvas>()->sortingOrder = order;
        return g;
    }

    void CreateHost() {
        GameObject* host = GameObject::Create("HouseAds");
        SceneManager::DontDestroyOnLoad(host);
        bannerCanvas_ = CreateCanvas("HouseAdsBannerCanvas", house_ads::kBannerCanvasOrder);
        cardCanvas_ = CreateCanvas("HouseAdsCardCanvas", house_ads::kCardCanvasOrder);
        host_ = host;
        // A host being torn down may still see this frame's update; only the current one pumps.
        host->AddComponent<HouseAdHost>()->pump = [this, self = Ref<GameObject>(host)] {
            if (host_ == self) Pump();
        };
    }

    // Drops what belongs to one initialisation. Listeners, fill setting, banner position and the
    // promotion index are kept for the next one.
    void TearDown() {
        for (Ref<GameObject>* g : {&host_, &bannerCanvas_, &cardCanvas_}) {
            if (GameObject* object = g->get()) Destroy(object);
            g->reset();
        }
        card_ = {};
        showingId_.clear();
        bannerView_ = {};
        bannerPending_ = false;
        bannerOptions_ = {};
        queue_.clear();
        placements_.clear();
        initialized_ = false;
        gameId_.clear();
    }

    void StartLoad(Placement& p, double seconds) {
        p.state = PlacementState::Waiting;
        p.resolveAt = Time::time() + seconds;
    }

    // Random draws 0 or 1 and takes 0 as filled, about half the time. The generator is seeded in
    // Initialize from the game's seed, so equal seeds repeat the same fills.
    bool Filled() {
        switch (fill_) {
            case AdFill::Always: return true;
            case AdFill::Never: return false;
            case AdFill::Random: return std::uniform_int_distribution<int>(0, 1)(fillRandom_) == 0;
        }
        return false;
    }

    // One step of the service per frame: decide loads, restart those without fill, advance the
    // card, show a pending banner, deliver. Delivery comes last because a callback may call
    // Initialize or Show, which change the placements and the card used above.
    void Pump() {
        const double now = Time::time();
        for (auto& [id, p] : placements_) {
            if (p.state != PlacementState::Waiting || now < p.resolveAt) continue;
            // A placement used up by Show is Waiting with an old resolveAt, so without this test
            // it would become Ready again under its own card.
            if (p.kind == PlacementKind::FullScreen && card_.root) continue;
            if (Filled()) {
                p.state = PlacementState::Ready;
                const std::string readyId = id;
                Post([this, readyId] {
                    for (AdListener* l : Listeners())
                        if (Listening(l)) l->OnAdReady(readyId);
                });
            } else {
                p.state = PlacementState::NoFill;
                // Under Never, a load begun at 0 s is decided at 0.5 s, starts again at 5.5 s and
                // is decided at 6 s, each at the first pump that reaches the time.
                p.resolveAt = now + kNoFillRetrySeconds;
            }
        }
        for (auto& [id, p] : placements_)
            if (p.state == PlacementState::NoFill && now >= p.resolveAt) StartLoad(p, kLoadSeconds);

        if (card_.root) TickCard(now);
        // Runs after TickCard, so a banner left pending behind a card can appear in the same pump
        // that closes the card.
        if (bannerPending_ && !card_.root && IsReady("banner")) {
            bannerPending_ = false;
            bannerView_ = house_ads::BuildBanner(bannerCanvas_->transform(), bannerPosition_, testMode_,
                                                 [this] { PostBanner(bannerOptions_.clickCallback); });
            PostBanner(bannerOptions_.showCallback);
        }
        Deliver();
    }

    // Closes the card on a skip or after the full countdown; a skip wins when both fall in one
    // pump. The placement starts loading only now, so it is ready again 0.5 s after the card has
    // gone at the earliest.
    void TickCard(double now) {
        const double elapsed = now - cardStart_;
        house_ads::UpdateCard(card_, static_cast<float>(kCardSeconds - elapsed), elapsed >= kSkipAfterSeconds);
        if (!skipPressed_ && elapsed < kCardSeconds) return;
        const ShowResult result = skipPressed_ ? ShowResult::Skipped : ShowResult::Finished;
        if (GameObject* root = card_.root.get()) Destroy(root);
        card_ = {};
        if (auto it = placements_.find(showingId_); it != placements_.end()) StartLoad(it->second, kLoadSeconds);
        PostFinish(showingId_, result);
        showingId_.clear();
    }

    void RemoveBannerView() {
        if (GameObject* root = bannerView_.root.get()) Destroy(root);
        bannerView_ = {};
    }

    // The index only counts up, also across Initialize; PromotionAt wraps it into the table.
    const house_ads::Promotion& NextPromotion() { return house_ads::PromotionAt(promotionIndex_++); }

    // Results wait for the next pump, so no callback runs inside a call into the service.
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }

    void PostError(std::string message) {
        Post([this, message] {
            for (AdListener* l : Listeners())
                if (Listening(l)) l->OnAdError(message);
        });
    }

    void PostFinish(const std::string& placementId, ShowResult result) {
        Post([this, placementId, result] {
            for (AdListener* l : Listeners())
                if (Listening(l)) l->OnAdFinish(placementId, result);
        });
    }

    // An unset callback is left out here, since calling an empty std::function throws. The queue
    // keeps a copy, so later changes to the options do not reach it.
    void PostBanner(const std::function<void()>& callback) {
        if (callback) Post(callback);
    }

    // Swaps the queue out first, so events posted by a callback wait for the next pump and neither
    // extend this loop nor disturb its iteration.
    void Deliver() {
        std::deque<std::function<void()>> now;
        now.swap(queue_);
        for (auto& event : now) event();
    }

    // Returns a copy, so a callback can add or remove listeners while an event goes round. One
    // added meanwhile first hears the next event.
    std::vector<AdListener*> Listeners() const { return listeners_; }
    // A listener removed by an earlier callback of the same delivery is not called again.
    bool Listening(AdListener* l) const { return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end(); }

    Ref<GameObject> host_;
    Ref<GameObject> bannerCanvas_;
    Ref<GameObject> cardCanvas_;
    bool initialized_ = false;
    bool testMode_ = true;
    std::string gameId_;
    AdFill fill_ = AdFill::Always;
    std::mt19937 fillRandom_;
    std::map<std::string, Placement> placements_;
    std::vector<AdListener*> listeners_;
    std::deque<std::function<void()>> queue_;

    house_ads::CardView card_;
    std::string showingId_;
    double cardStart_ = 0;
    bool skipPressed_ = false;

    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    BannerOptions bannerOptions_;
    house_ads::BannerView bannerView_;
    bool bannerPending_ = false;

    int promotionIndex_ = 0;
};

// Created on first use and kept until the program ends.
HouseAdService& HouseAds() {
    static HouseAdService service;
    return service;
}

AdService*& Installed() {
    static AdService* current = nullptr;
    return current;
}

}  // namespace

// Null brings the house service back. The pointer is not owned, and switching does not tear down
// what the house service has on screen.
void SetAdService(AdService* service) { Installed() = service; }

AdService& Ads() {
    AdService* s = Installed();
    return s ? *s : HouseAds();
}

}  // namespace engine

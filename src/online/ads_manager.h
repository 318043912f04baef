#pragma once
// The game's one front to the advertisement service: the banner at the bottom of the screen and
// the full-screen advertisements of the four occasions, each followed by what its occasion needs.
// Lives in the persistent manager scene.
#include <string>

#include "platform/ads.h"
#include "platform/task.h"
#include "rules/game_types.h"
#include "rules/singleton_component.h"

namespace bolubo {

class AdsManager : public SingletonComponent<AdsManager>, public engine::AdListener {
public:
    static constexpr const char* VIDEO_PLACEMENT_ID = "video";
    static constexpr const char* BANNER_PLACEMENT_ID = "banner";
    // Seconds the "CM Loading..." box stands before a level-up advertisement.
    static constexpr float LEVEL_UP_LOADING_SECONDS = 1.0f;
    static constexpr int SPECIAL_BLOCK_REWARD = 3;

    // The service's game ids for the two stores (deployment settings); this build is the
    // Android one.
    static const std::string& AppStoreID();
    static const std::string& GooglePlayStoreID();

    engine::BannerOptions bannerOptions;
    AdType adType = AdType::None;  // None when no advertisement is running
    bool showedFlg = false;
    bool testMode = true;
    bool m_hasDisplayBanner = false;

    ~AdsManager() override;
    void OnDestroy() override;

    // Initialises the service with this store's game id and `testMode`, listens to it and
    // attaches the banner callbacks.
    void Init();

    void ShowBannerAd();
    void HideBannerAd();
    void ShowAd(AdType type);
    bool CanShowAd();

    void OnShowBannerNotice();
    void OnHideBannerNotice();
    void OnClickBannerNotice();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStart(const std::string& placementId) override;
    void OnAdFinish(const std::string& placementId, engine::ShowResult result) override;

    // True while the banner task waits for the banner placement.
    bool IsWaitingForBanner() const { return m_bannerTaskRunning; }

private:
    engine::Task ShowBannerWhenInitialized();
    engine::Task LevelUpAds();
    // What an occasion does when no advertisement can be shown (or it failed).
    void ContinueWithoutAd(AdType type);
    // What an occasion does after its advertisement was watched or skipped.
    void ContinueAfterAd(AdType type);
    void LoadSceneWithTitleMusic();
    void LoadScene(const char* scene);

    bool m_listening = false;
    bool m_bannerTaskRunning = false;
};

}  // namespace bolubo

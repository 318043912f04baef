/*
 * Shows the banner and the full-screen advertisements and carries the game on after them. Init has
 * to run first, because it registers the listener through which the service reports. ShowAd notes
 * the occasion in adType, and OnAdFinish clears it and continues the game according to the result;
 * when no advertisement is available, ShowAd continues at once. The banner runs apart from this:
 * m_hasDisplayBanner holds what the game wants, and the show and hide notices bring the banner
 * into line with it.
 */
#include "online/ads_manager.h"

#include "pieces/poins_generator.h"
#include "platform/log.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/message_box_manager.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {
namespace {

constexpr float SCENE_LOAD_INTERVAL = 1.0f;
constexpr const char* LOADING_MESSAGE = "CM Loading...";

std::string NotReadyMessage(const std::string& placementId, engine::PlacementState state) {
    return placementId + "の準備が出来ていません。現在の状態 : " + engine::ToString(state);
}

// An occasion accepted here also needs a case in ContinueWithoutAd and ContinueAfterAd. Their
// default does nothing, so a type missing there would leave the game waiting after the
// advertisement.
bool IsOccasion(AdType type) {
    return type == AdType::LevelUp || type == AdType::TitleScene || type == AdType::MainScene ||
           type == AdType::AdsPoin;
}

void RaiseLevelToTarget() {
    // Sets the level instead of adding to it, so the second call after a failed level-up
    // advertisement changes nothing as long as the target is the same.
    if (FieldManager* field = FieldManager::Instance()) GameData::User().SetUserLevel(field->GetTargetLevel());
}

void RestartPlay() {
    if (GameManager* game = GameManager::Instance()) game->SetState(GAME_STATE::START);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMainBGM();
}

void EndPoinAds() {
    if (GameManager* game = GameManager::Instance()) game->EndPoinAds();
}

}  // namespace

const std::string& AdsManager::AppStoreID() { return GameData::Settings().adsGameIdIos; }
const std::string& AdsManager::GooglePlayStoreID() { return GameData::Settings().adsGameIdAndroid; }

AdsManager::~AdsManager() {
    // Covers a component deleted without OnDestroy. After OnDestroy the flag is false, and the
    // listener is not removed twice.
    if (m_listening) engine::Ads().RemoveListener(this);
}

void AdsManager::OnDestroy() {
    if (m_listening) engine::Ads().RemoveListener(this);
    m_listening = false;
}

void AdsManager::Init() {
    engine::AdService& ads = engine::Ads();
    const std::string& fillText = GameData::Settings().adsFill;
    if (auto fill = engine::ParseAdFill(fillText)) {
        ads.SetFill(*fill);
    } else {
        engine::LogError("広告の設定 adsFill が不正です : \"" + fillText + "\"（always / never / random）。always で続けます");
        ads.SetFill(engine::AdFill::Always);
    }
    ads.Initialize(GooglePlayStoreID(), testMode);
    ads.AddListener(this);
    m_listening = true;

    // The service may outlive this component; the callbacks find it through a safe reference.
    const engine::Ref<AdsManager> self(this);
    bannerOptions = {};
    bannerOptions.showCallback = [self] {
        if (AdsManager* m = self.get()) m->OnShowBannerNotice();
    };
    bannerOptions.hideCallback = [self] {
        if (AdsManager* m = self.get()) m->OnHideBannerNotice();
    };
    bannerOptions.clickCallback = [self] {
        if (AdsManager* m = self.get()) m->OnClickBannerNotice();
    };
}

// ---- banner

void AdsManager::ShowBannerAd() {
    m_hasDisplayBanner = true;
    // One waiting task is enough; a second request is answered by the same show.
    if (!m_bannerTaskRunning) StartTask(ShowBannerWhenInitialized());
}

void AdsManager::HideBannerAd() {
    // Cleared before the call, because a hide notice that still found it true would start the
    // banner again.
    m_hasDisplayBanner = false;
    engine::Ads().HideBanner(false);
}

engine::Task AdsManager::ShowBannerWhenInitialized() {
    m_bannerTaskRunning = true;
    while (!engine::Ads().IsReady(BANNER_PLACEMENT_ID)) co_await engine::NextFrame{};
    // Cleared before the state test, so that giving up below also leaves the way open for a new
    // request.
    m_bannerTaskRunning = false;
    const engine::PlacementState state = engine::Ads().GetPlacementState(BANNER_PLACEMENT_ID);
    if (state != engine::PlacementState::Ready) {
        engine::LogError(NotReadyMessage(BANNER_PLACEMENT_ID, state));
        co_return;
    }
    engine::Ads().SetBannerPosition(engine::BannerPosition::BottomCenter);
    engine::Ads().ShowBanner(BANNER_PLACEMENT_ID, bannerOptions);
}

void AdsManager::OnShowBannerNotice() {
    // A banner that was still loading when the game stopped wanting it goes as soon as it shows.
    if (!m_hasDisplayBanner) HideBannerAd();
}

void AdsManager::OnHideBannerNotice() {
    // A hide the game did not ask for is answered by showing the banner again. After HideBannerAd
    // the flag is false and nothing happens.
    if (m_hasDisplayBanner && !m_bannerTaskRunning) StartTask(ShowBannerWhenInitialized());
}

void AdsManager::OnClickBannerNotice() {}

// ---- full-screen advertisements

bool AdsManager::CanShowAd() {
    const engine::PlacementState state = engine::Ads().GetPlacementState(VIDEO_PLACEMENT_ID);
    if (state != engine::PlacementState::Ready) {
        engine::LogWarning(NotReadyMessage(VIDEO_PLACEMENT_ID, state));
        return false;
    }
    // showedFlg is true while OnAdFinish runs the continuation, so an advertisement asked for from
    // there is not shown and its occasion goes on without one.
    return engine::Ads().IsReady(VIDEO_PLACEMENT_ID) && !showedFlg;
}

void AdsManager::ShowAd(AdType type) {
    if (!IsOccasion(type)) {
        engine::LogError("広告の種類が不正です : " + std::to_string(static_cast<int>(type)));
        return;
    }
    if (adType != AdType::None) {
        // One advertisement at a time: a second occasion's continuation would fight the first's.
        engine::LogWarning("広告を表示中のため、次の広告は表示しません");
        return;
    }
    if (!CanShowAd()) {
        engine::LogError("広告がありません");
        ContinueWithoutAd(type);
        return;
    }
    // Set before anything is shown, since OnAdFinish ignores a report that arrives while adType is
    // None. From here on further occasions are turned away until that report comes.
    adType = type;
    if (AudioManager* audio = AudioManager::Instance(); audio && audio->IsPlayingBGM()) audio->PauseBGM();
    if (type == AdType::LevelUp) {
        StartTask(LevelUpAds());
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySE(AudioKey::POIN_HIT_SE);
    engine::Ads().Show(VIDEO_PLACEMENT_ID);
}

engine::Task AdsManager::LevelUpAds() {
    if (GameManager* game = GameManager::Instance()) game->SetState(GAME_STATE::ADS);
    // The box may be destroyed during the wait below, for example with its scene, so it is looked
    // up again afterwards instead of being held by a raw pointer.
    engine::Ref<engine::GameObject> box;
    if (MessageBoxManager* message = MessageBoxManager::Create()) {
        message->Initialize_MessageOnly(LOADING_MESSAGE);
        box = &message->gameObject();
    }
    co_await engine::Seconds(LEVEL_UP_LOADING_SECONDS);
    // Done before the advertisement, so ContinueAfterAd has only to restart play for this
    // occasion.
    RaiseLevelToTarget();
    engine::Ads().Show(VIDEO_PLACEMENT_ID);
    if (engine::GameObject* g = box.get()) engine::Destroy(g);
}

// Differs from ContinueAfterAd in two cases: LevelUp raises the level here, because LevelUpAds may
// not have run, and AdsPoin ends without adding special blocks.
void AdsManager::ContinueWithoutAd(AdType type) {
    switch (type) {
        case AdType::LevelUp:
            RaiseLevelToTarget();
            RestartPlay();
            break;
        case AdType::TitleScene: LoadSceneWithTitleMusic(); break;
        case AdType::MainScene: LoadScene(GameData::Scene_Main); break;
        case AdType::AdsPoin: EndPoinAds(); break;
        default: break;
    }
}

void AdsManager::ContinueAfterAd(AdType type) {
    switch (type) {
        case AdType::LevelUp: RestartPlay(); break;
        case AdType::TitleScene: LoadSceneWithTitleMusic(); break;
        case AdType::MainScene: LoadScene(GameData::Scene_Main); break;
        case AdType::AdsPoin:
            EndPoinAds();
            // Watched to the end or skipped, the player has earned the blocks.
            if (PoinsGenerator* generator = PoinsGenerator::Instance())
                generator->AddCreateSpecialBlockCount(SPECIAL_BLOCK_REWARD);
            break;
        default: break;
    }
}

void AdsManager::LoadScene(const char* scene) { SceneFadeManager::Load(scene, SCENE_LOAD_INTERVAL, true, true); }

void AdsManager::LoadSceneWithTitleMusic() {
    LoadScene(GameData::Scene_Title);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(AudioKey::TITLE_BGM, AudioManager::BGM_VOLUME, true);
}

// ---- the service's reports

void AdsManager::OnAdReady(const std::string& placementId) { engine::LogInfo(placementId + "の準備が完了"); }

void AdsManager::OnAdError(const std::string& message) { engine::LogError("広告でエラー発生 : " + message); }

void AdsManager::OnAdStart(const std::string& placementId) { engine::LogInfo(placementId + "の広告が開始"); }

void AdsManager::OnAdFinish(const std::string& placementId, engine::ShowResult result) {
    if (placementId != VIDEO_PLACEMENT_ID || adType == AdType::None) return;  // not one of ours
    // Copied because adType is cleared before the continuation runs. Until the switch is done,
    // showedFlg takes over in keeping a new advertisement from starting.
    const AdType type = adType;
    adType = AdType::None;
    showedFlg = true;
    switch (result) {
        case engine::ShowResult::Skipped:
            engine::LogWarning("The ad was skipped before reaching the end.");
            ContinueAfterAd(type);
            break;
        case engine::ShowResult::Finished:
            engine::LogInfo("The ad was successfully shown.");
            ContinueAfterAd(type);
            break;
        case engine::ShowResult::Failed:
            // Nothing was shown, so the occasion goes on as if none had been available.
            engine::LogError("広告の表示に失敗しました");
            ContinueWithoutAd(type);
            break;
    }
    showedFlg = false;
}

}  // namespace bolubo

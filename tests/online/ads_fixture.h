#pragma once
// A headless game with the real manager scene (advertisement, audio and scene-change managers,
// the dialog template) over a small round scene "07_Main" (game loop, field state machine,
// generator), the title scene of the shell, and either the house-ad provider or a scripted
// advertisement service whose results the test hands out between frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "online/ads_manager.h"
#include "pieces/poins_generator.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/shell_scenes.h"
#include "support/game_reset.h"

namespace adstest {

// Ready or not as the test says; shows are recorded and end when the test calls Finish.
class ScriptedAds : public engine::AdService {
public:
    bool ready = true;
    engine::PlacementState bannerState = engine::PlacementState::Ready;
    std::vector<std::string> shows;
    int bannerShows = 0, bannerHides = 0;
    engine::BannerOptions banner;

    void Initialize(const std::string&, bool) override { initialized_ = true; }
    bool IsInitialized() const override { return initialized_; }
    bool IsTestMode() const override { return true; }
    void AddListener(engine::AdListener* l) override { listeners_.push_back(l); }
    void RemoveListener(engine::AdListener* l) override { std::erase(listeners_, l); }
    bool IsReady(const std::string& id) const override {
        return id == "banner" ? bannerState == engine::PlacementState::Ready || bannerReadyAnyway : ready;
    }
    engine::PlacementState GetPlacementState(const std::string& id) const override {
        if (id == "banner") return bannerState;
        return ready ? engine::PlacementState::Ready : engine::PlacementState::NoFill;
    }
    void Show(const std::string& id) override { shows.push_back(id); }
    bool IsShowing() const override { return false; }
    void SetBannerPosition(engine::BannerPosition) override {}
    void ShowBanner(const std::string&, engine::BannerOptions options) override {
        ++bannerShows;
        banner = std::move(options);
    }
    void HideBanner(bool) override { ++bannerHides; }
    bool IsBannerVisible() const override { return false; }

    void Finish(engine::ShowResult result) {
        for (engine::AdListener* l : std::vector<engine::AdListener*>(listeners_)) l->OnAdFinish("video", result);
    }
    size_t listenerCount() const { return listeners_.size(); }
    // IsReady says yes while the state says otherwise (a service that disagrees with itself).
    bool bannerReadyAnyway = false;

private:
    bool initialized_ = false;
    std::vector<engine::AdListener*> listeners_;
};

constexpr int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

class AdsGame : public ::testing::Test {
protected:
    // fill: the house provider's setting; scripted: use ScriptedAds instead of the provider.
    void Start(const std::string& fill, bool scripted) {
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        engine::Log::ClearRecent();
        test_support::ResetGameStatics();
        filesDir_ = std::filesystem::temp_directory_path() /
                    ("bolubo_online_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(filesDir_);
        std::filesystem::create_directories(filesDir_);
        bolubo::GameData::Settings().filesDir = filesDir_.string();
        backend.device.filesDir = filesDir_.string();
        bolubo::GameData::Settings().adsFill = fill;
        engine::SetAdService(scripted ? &scriptedAds : nullptr);
        for (const char* key : bolubo::AudioKey::SE_KEYS) engine::AudioClips::Register({key, 0.5f});
        for (const char* key : bolubo::AudioKey::BGM_KEYS) engine::AudioClips::Register({key, 60.0f});

        bolubo::RegisterShellScenes();
        engine::SceneManager::Register(bolubo::GameData::Scene_Main, [](engine::Scene& scene) {
            engine::GameObject::Create("GameManager", &scene)->AddComponent<bolubo::GameManager>();
            engine::GameObject::Create("FieldManager", &scene)->AddComponent<bolubo::FieldManager>();
            engine::GameObject::Create("PoinsGenerator", &scene)->AddComponent<bolubo::PoinsGenerator>();
        });
        engine::Runtime::Boot(bolubo::GameData::Scene_Main);
        backend.Step();  // start hooks: the service is initialised, the round begins
    }

    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::SetAdService(nullptr);
        engine::Ads().SetFill(engine::AdFill::Always);
        test_support::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(filesDir_, ignored);
    }

    // The house provider's placements have loaded.
    void WaitForLoad() { backend.Steps(Frames(0.6)); }

    bolubo::AdsManager& ads() { return *bolubo::AdsManager::Instance(); }
    bolubo::GameManager& round() { return *bolubo::GameManager::Instance(); }
    bolubo::FieldManager& field() { return *bolubo::FieldManager::Instance(); }
    bolubo::PoinsGenerator& generator() { return *bolubo::PoinsGenerator::Instance(); }
    bolubo::AudioManager& audio() { return *bolubo::AudioManager::Instance(); }

    static bolubo::MessageBoxManager* Dialog() { return engine::FindObjectOfType<bolubo::MessageBoxManager>(); }
    static engine::GameObject* Card() { return engine::GameObject::Find("HouseAdCard"); }

    void TapObject(const char* name) {
        engine::GameObject* g = engine::GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        backend.pointer().Tap(g->GetComponent<engine::RectTransform>()->ScreenCenter());
        backend.Steps(2);
    }

    // Runs frames until the card is gone (or the limit); returns the frames run.
    int RunUntilCardGone(int limit = Frames(10)) {
        for (int i = 1; i <= limit; ++i) {
            backend.Step();
            if (!Card()) return i;
        }
        return -1;
    }

    // The music started on the given frame, if any.
    const engine::headless::SoundEvent* MusicStartedAt(long long frame, const std::string& clip) const {
        for (const auto& e : backend.audio.events)
            if (e.kind == engine::headless::SoundEvent::Kind::PlayMusic && e.frame == frame && e.clip == clip)
                return &e;
        return nullptr;
    }

    engine::headless::Backend backend;
    ScriptedAds scriptedAds;
    std::filesystem::path filesDir_;
};

}  // namespace adstest

/*
 * Drives a round as a state machine that advances once per frame. Start readies the other managers
 * and then launches the loop, whose step for the current state may choose the next one. During
 * play the field decides the state, and a level-up leads back to play either directly or by way of
 * an advertisement. A pause stops all steps through a flag, whereas losing focus parks the round
 * in START and remembers where to continue. The ways out of a round share m_doOnceFlg, so a second
 * press does not request another scene.
 */
#include "rules/game_manager.h"

#include "input/player_controller.h"
#include "online/ads_manager.h"
#include "online/result_share.h"
#include "pieces/level_data.h"
#include "pieces/poins_generator.h"
#include "platform/input.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/score_manager.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_over_manager.h"
#include "rules/opening_manager.h"
#include "shell/message_box_manager.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {
namespace {

constexpr float kTitleBgmVolume = 0.5f;

// Includes ADS, where the generator keeps running although the round has no step of its own.
bool RunsGenerator(GAME_STATE s) {
    return s == GAME_STATE::PLAY || s == GAME_STATE::LEVEL_UP || s == GAME_STATE::OVER || s == GAME_STATE::ADS;
}

// The states in which the pause button (and the ads-poin pause) do nothing.
bool RefusesPause(GAME_STATE s) {
    return s == GAME_STATE::OPENING || s == GAME_STATE::START || s == GAME_STATE::OVER || s == GAME_STATE::ADS;
}

// START is left out so that a second loss of focus cannot overwrite the remembered state with
// START itself.
bool Suspendable(GAME_STATE s) { return s == GAME_STATE::PLAY || s == GAME_STATE::LEVEL_UP || s == GAME_STATE::OVER; }

void PlaySE(const char* key) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySE(key);
}

void HideBanner() {
    if (auto* ads = AdsManager::Instance()) ads->HideBannerAd();
}

}  // namespace

void GameManager::Start() {
    // The flag survives the scene change; OnRetryButton sets it when the player accepts to
    // continue.
    if (GameData::RetryAdsFlg) m_adsIndex = 0;
    HideBanner();
    if (auto* audio = AudioManager::Instance()) audio->lastStageBgmNum = 1;
    if (auto* opening = OpeningManager::Instance()) opening->Begin();
    if (auto* gameOver = GameOverManager::Instance()) gameOver->Begin();
    if (auto* field = FieldManager::Instance()) field->Begin();
    // Started last, so the managers have had their Begin before a step can use them.
    StartTask(GameLoop());
}

engine::Task GameManager::GameLoop() {
    for (;;) {
        LoopStep();
        co_await engine::NextFrame{};
    }
}

void GameManager::LoopStep() {
    // Checked here and not in GameLoop, so the loop keeps running through a pause and goes on by
    // itself afterwards. The generator stops as well.
    if (m_isPause) return;
    switch (m_state) {
        case GAME_STATE::OPENING: OpeningStep(); break;
        case GAME_STATE::START: TapToStartStep(); break;
        case GAME_STATE::PLAY: PlayStep(); break;
        case GAME_STATE::LEVEL_UP: LevelUpStep(); break;
        case GAME_STATE::OVER: GameOverStep(); break;
        case GAME_STATE::ADS: break;
    }
    // Reads the state after the step, so the generator already runs in the frame in which the
    // opening hands over to play.
    if (RunsGenerator(m_state))
        if (auto* generator = PoinsGenerator::Instance()) generator->IUpdate();
}

void GameManager::OpeningStep() {
    // A true result means the opening is still running. Without an opening manager, play begins at
    // once.
    if (OpeningManager* opening = OpeningManager::Instance(); opening && opening->IUpdate()) return;
    if (auto* audio = AudioManager::Instance()) audio->PlayMainBGM();
    m_state = GAME_STATE::PLAY;
}

void GameManager::TapToStartStep() {
    ShowPanel(m_resumePanel, true);
    if (!engine::Input::GetMouseButtonDown(0)) return;
    ShowPanel(m_resumePanel, false);
    m_state = m_resumeState;
    // Back to the default, so a START that was not reached through OnSuspend continues as play.
    m_resumeState = GAME_STATE::PLAY;
}

void GameManager::PlayStep() {
    if (auto* field = FieldManager::Instance()) m_state = field->IUpdate();
}

// Repeated each frame until the level-up banner has finished. The upper part settles whether an
// advertisement is due; the lower part runs once the banner is done and leaves the state.
void GameManager::LevelUpStep() {
    FieldManager* field = FieldManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    const int level = field ? field->levelUpIndex() : GameData::User().UserLevel;

    // The bound keeps the index inside the ADS table after its last entry has been used.
    if (GameData::AdsFlg && m_adsIndex <= LevelData::MAX_ADS) {
        // For a threshold of 5, level 4 only announces the advertisement, while level 5 makes it
        // pending and moves on to the next entry.
        if (LevelData::ADS[static_cast<size_t>(m_adsIndex)] - 1 == level) {
            if (score) score->SetNextAdsUI(true);
        } else {
            // A jump past several thresholds uses them all up but leaves one pending
            // advertisement. The flag has to outlast the wait for the banner, because the index
            // has already moved on.
            while (m_adsIndex <= LevelData::MAX_ADS && LevelData::ADS[static_cast<size_t>(m_adsIndex)] <= level) {
                m_isAdsPending = true;
                ++m_adsIndex;
            }
        }
    }
    // The banner's last event clears the level-up flag.
    if (score && !score->IsLevelUpFinishedAnim()) return;

    AdsManager* ads = AdsManager::Instance();
    if (m_isAdsPending && ads) {
        // The advertisement manager moves the round to ADS and later to START, with the level set.
        ads->ShowAd(AdType::LevelUp);
        if (score) score->SetNextAdsUI(false);
        if (field) field->SetDeleteLevelUp(FieldManager::LEVEL_UP_CLEAR_LINES);
        m_isAdsPending = false;
        return;
    }
    // Without an advertisement manager a pending one is dropped, not carried to the next level.
    m_isAdsPending = false;
    GameData::User().SetUserLevel(level);
    if (field) field->SetDeleteLevelUp(FieldManager::LEVEL_UP_CLEAR_LINES);
    m_state = GAME_STATE::PLAY;
}

void GameManager::GameOverStep() {
    GameOverManager* gameOver = GameOverManager::Instance();
    if (gameOver && gameOver->Finish_GameOverAnimation()) gameOver->GameOverPopUp();
}

void GameManager::ShowPanel(const engine::Ref<engine::GameObject>& panel, bool show) {
    if (engine::GameObject* p = panel.get()) p->SetActive(show);
}

// --- pause

bool GameManager::Freeze() {
    if (m_isPause || RefusesPause(m_state)) return false;
    m_isPause = true;
    if (auto* audio = AudioManager::Instance()) {
        audio->PauseBGM();
        audio->PlaySE(AudioKey::POIN_HIT_SE);
    }
    if (auto* player = PlayerController::Instance()) player->InputEnd();
    if (auto* score = ScoreManager::Instance()) score->Pause();
    if (auto* gameOver = GameOverManager::Instance()) gameOver->Pause();
    return true;
}

// Does not check for a pause itself, so callers test m_isPause first to avoid restarting managers
// that were never paused.
void GameManager::Unfreeze() {
    m_isPause = false;
    if (auto* audio = AudioManager::Instance()) {
        audio->PlaySE(AudioKey::POIN_HIT_SE);
        audio->PlayMainBGM();
    }
    if (auto* score = ScoreManager::Instance()) score->ReStart();
    if (auto* gameOver = GameOverManager::Instance()) gameOver->ReStart();
}

void GameManager::OnPauseButton() {
    if (Freeze()) ShowPanel(m_pausePanel, true);
}

void GameManager::OnReStartButton() {
    if (!m_isPause) return;
    Unfreeze();
    ShowPanel(m_pausePanel, false);
}

void GameManager::BeginPoinAds() { Freeze(); }

// Freeze may have refused at the start, in which case there is nothing to undo.
void GameManager::EndPoinAds() {
    if (m_isPause) Unfreeze();
}

// --- suspension

void GameManager::OnApplicationFocus(bool focused) {
    if (focused) OnResume();
    else OnSuspend();
}

void GameManager::OnSuspend() {
    if (m_isSuspended || m_isPause || !Suspendable(m_state)) return;
    // The tap takes the round up where it stopped: a level-up resumed as play would lose the
    // level and the two-row clear.
    m_resumeState = m_state;
    // Set after the old state is saved; in the other order START would be remembered and the tap
    // could not leave it.
    m_state = GAME_STATE::START;
    m_isSuspended = true;
}

// Regaining focus only allows the next suspension. The round itself waits in START for the tap.
void GameManager::OnResume() { m_isSuspended = false; }

// --- ways out of a round

void GameManager::OnRetryButton(bool isInitScore) {
    // With a fresh score the restart is immediate; otherwise the player is asked whether to
    // continue.
    if (isInitScore) {
        GameData::User().scoreData.SetScore(0);
        Retry(true);
        return;
    }
    if (m_doOnceFlg) return;
    // Both answers look up the manager when they run, so a late answer does nothing if it no
    // longer exists.
    auto decline = [] {
        if (auto* game = GameManager::Instance()) game->Retry(true);
    };
    auto accept = [] {
        GameManager* game = GameManager::Instance();
        if (!game || game->m_doOnceFlg) return;
        // Set before the advertisement or load is requested, so that another button cannot start a
        // second way out.
        game->m_doOnceFlg = true;
        // The next round continues this one: same level and score.
        GameData::RetryAdsFlg = true;
        if (auto* ads = AdsManager::Instance()) ads->ShowAd(AdType::MainScene);
        else SceneFadeManager::Load(GameData::Scene_Main, 0, true, true);
    };
    MessageBoxManager* box = MessageBoxManager::Create();
    // Without a box there is no way to ask, and the round restarts as if the player had declined.
    if (!box) {
        decline();
        return;
    }
    box->Initialize_YesNo(engine::Tr(RETRY_MESSAGE), accept, decline);
}

// The score is not changed here; isInitScore only selects a direct load over an advertisement.
void GameManager::Retry(bool isInitScore) {
    if (m_doOnceFlg) return;
    HideBanner();
    AdsManager* ads = AdsManager::Instance();
    if (!GameData::AdsFlg || isInitScore || !ads) SceneFadeManager::Load(GameData::Scene_Main, 0, true, true);
    else ads->ShowAd(AdType::MainScene);
    m_doOnceFlg = true;
}

void GameManager::OnReturnTitleButton(bool isInitScore) {
    // The score survives only in score attack with isInitScore false. This comes before the
    // once-only check, so it also applies to a repeated press.
    if (isInitScore || GameData::ModeType != MODE_TYPE::SCORE_ATTACK) GameData::User().scoreData.SetScore(0);
    if (m_doOnceFlg) return;
    HideBanner();
    AdsManager* ads = AdsManager::Instance();
    if (!GameData::AdsFlg || isInitScore || !ads) SceneFadeManager::Load(GameData::Scene_Title, 1, true, true);
    else ads->ShowAd(AdType::TitleScene);
    m_doOnceFlg = true;
}

// Follows the same score rule as the return to the title, but loads directly without an
// advertisement.
void GameManager::OnScoreButton(bool isInitScore) {
    if (isInitScore || GameData::ModeType != MODE_TYPE::SCORE_ATTACK) GameData::User().scoreData.SetScore(0);
    if (m_doOnceFlg) return;
    HideBanner();
    SceneFadeManager::Load(GameData::Scene_Score, 0, true, true);
    if (auto* audio = AudioManager::Instance()) audio->PlayBGM(AudioKey::TITLE_BGM, kTitleBgmVolume, true);
    m_doOnceFlg = true;
}

// --- sharing the result

std::string GameManager::GetShareMessage() const { return ResultShare::GetShareMessage(); }

void GameManager::OnClickShareButton() {
    PlaySE(AudioKey::POIN_HIT_SE);
    // Runs as a task beside the round and leaves m_doOnceFlg alone, so sharing does not block the
    // exit buttons.
    StartTask(ResultShare::LoadImageAndShare(GameData::GAME_TITLE, GetShareMessage()));
}

}  // namespace bolubo

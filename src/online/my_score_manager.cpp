#include "online/my_score_manager.h"

#include <optional>
#include <random>
#include <utility>

#include "online/ads_manager.h"
#include "online/leaderboard_connection.h"
#include "online/ranking_node.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#include "shell/message_box_manager.h"
#include "shell/round_recorder.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_sound.h"

namespace bolubo {
namespace {

// The id is the player's only credential, so it comes from the system's unpredictable source,
// never from the game's seeded generator (one seed would give every player the same id).
std::function<uint32_t()>& IdRandomSource() {
    static std::function<uint32_t()> source;
    return source;
}

uint32_t DrawIdRandom() {
    if (const auto& source = IdRandomSource()) return source();
    static std::random_device device;
    return static_cast<uint32_t>(device());
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* g = object.get();
    return g && g->activeSelf();
}

}  // namespace

void MyScoreManager::SetIdRandomSource(std::function<uint32_t()> source) { IdRandomSource() = std::move(source); }

std::string MyScoreManager::GenerateCustomID() {
    constexpr uint32_t kCharacters = 36;
    // Draws at or above the last whole multiple of 36 are thrown away, so every character is
    // equally likely.
    constexpr uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kCharacters);
    std::string id;
    id.reserve(ID_LENGTH);
    while (id.size() < static_cast<size_t>(ID_LENGTH)) {
        const uint32_t draw = DrawIdRandom();
        if (draw >= kLimit) continue;
        id.push_back(ID_CHARACTERS[draw % kCharacters]);
    }
    return id;
}

std::string MyScoreManager::RankMessage(int rank) {
    if (rank <= 0) return engine::Tr(UNRANKED_MESSAGE);
    return engine::TrFormat(RANKED_MESSAGE, {std::to_string(rank)});
}

void MyScoreManager::Start() {
    if (CameraController* camera = CameraController::Instance()) camera->Begin();
    Initialize();
    m_service = &LeaderboardConnection::Service();
    Login();
}

void MyScoreManager::Update() {
    if (m_service) m_service->Pump();
}

void MyScoreManager::Initialize() {
    ShowBanner(true);
    SetShown(m_sendScoreButton, false);
    SetShown(m_returnTitleButton, false);
    SetShown(m_enterYourName, false);
    SetShown(m_errorNameTextObj, false);
    ScoreData& scoreData = GameData::User().scoreData;
    if (SaveData::GetInt(SaveKey::HighScore, 0) < scoreData.Score()) {
        scoreData.SetHighScore(scoreData.Score());
        SaveData::SetInt(SaveKey::HighScore, scoreData.Score());
        SaveData::Save();
    }
}

void MyScoreManager::Login() {
    LoadCustomID();
    SendLogin();
}

void MyScoreManager::SendLogin() {
    // The custom id is the player's own: a service that does not know it (a new database,
    // another service) makes the account for it instead of locking the player out.
    m_service->Login(
        m_customID, true, [this](const engine::LeaderboardLogin& result) { OnLogin(result); },
        [this](const engine::LeaderboardError& error) {
            ErrorMessage();
            engine::LogError("ログインに失敗しました\n" + error.report);
        },
        engine::Ref<engine::Object>(this));
}

void MyScoreManager::LoadCustomID() {
    const std::string stored = SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY, "");
    if (!stored.empty()) {
        m_shouldCreateAccount = false;
        m_customID = stored;
        return;
    }
    NewCustomID();
}

void MyScoreManager::NewCustomID() {
    m_shouldCreateAccount = true;
    m_customID = GenerateCustomID();
    // Kept before its account is asked for: if the answer is lost on the way, the next visit
    // logs in to the account it made instead of making another id and another account.
    SaveCustomID();
}

void MyScoreManager::SaveCustomID() {
    SaveData::SetString(SaveKey::CUSTOM_ID_SAVE_KEY, m_customID);
    SaveData::Save();
}

void MyScoreManager::OnLogin(const engine::LeaderboardLogin& result) {
    // Nothing retries a login on its own, so an id made for this login whose account already
    // existed belongs to someone else.
    if (m_shouldCreateAccount && !result.newlyCreated) {
        engine::LogWarning("生成したカスタムIDは既に使われています。新しいIDでログインし直します");
        NewCustomID();
        SendLogin();
        return;
    }
    if (!m_shouldCreateAccount && result.newlyCreated)
        engine::LogWarning("保存されたカスタムIDのアカウントがサービスになかったため、作成しました");
    GetLeaderboard();
    m_servicePlayerId = result.playerId;
    engine::LogInfo("ログインに成功しました : プレイヤーID " + m_servicePlayerId + " / アカウント作成 " +
                    (result.newlyCreated ? "あり" : "なし"));
}

void MyScoreManager::GetLeaderboard() {
    engine::LogInfo("ランキング(リーダーボード)の取得開始");
    m_service->FetchLeaderboard(
        RANKING_NAME, 0, MAX_RESULTS,
        [this](const std::vector<engine::LeaderboardEntry>& entries) { OnGetLeaderboard(entries); },
        [this](const engine::LeaderboardError& error) {
            ErrorMessage();
            engine::LogError("ランキング(リーダーボード)の取得に失敗しました\n" + error.report);
        },
        engine::Ref<engine::Object>(this));
}

void MyScoreManager::OnGetLeaderboard(const std::vector<engine::LeaderboardEntry>& entries) {
    engine::LogInfo("ランキング(リーダーボード)の取得に成功しました");
    ClearRows();
    if (!m_isRankMessage) {
        DisplayHighScore();
        SetShown(m_sendScoreButton, true);
        SetShown(m_returnTitleButton, true);
        StartTask(ShowRanking(entries, m_rowGeneration));
        return;
    }
    int rank = 0;
    for (const engine::LeaderboardEntry& entry : entries) {
        AddRow(entry);
        if (entry.playerId == m_servicePlayerId) rank = entry.position + 1;
    }
    SetShown(m_returnTitleButton, true);
    SetShown(m_enterYourName, false);
    SaveData::SetInt(SaveKey::ScoreRank, rank);
    SaveData::Save();
    const std::string message = RankMessage(SaveData::GetInt(SaveKey::ScoreRank, 0));
    engine::Ref<MyScoreManager> self(this);
    if (MessageBoxManager* box = MessageBoxManager::Create()) {
        box->Initialize_OK(message, [self] {
            if (MyScoreManager* manager = self.get()) manager->DisplayHighScore();
        });
    } else {
        DisplayHighScore();
    }
    m_isRankMessage = false;
    m_isInputName = false;
}

engine::Task MyScoreManager::ShowRanking(std::vector<engine::LeaderboardEntry> entries, uint64_t generation) {
    for (const engine::LeaderboardEntry& entry : entries) {
        if (generation != m_rowGeneration) co_return;
        AddRow(entry);
        co_await engine::NextFrame{};
    }
}

void MyScoreManager::AddRow(const engine::LeaderboardEntry& entry) {
    engine::GameObject* parent = m_nodeParent.get();
    engine::GameObject* row = engine::Templates::Instantiate(m_nodeTemplate, {}, parent ? &parent->transform() : nullptr);
    if (!row) return;
    if (RankingNode* node = row->GetComponent<RankingNode>()) node->View(entry.displayName, entry.position + 1, entry.value);
    m_nodeList.emplace_back(row);
}

void MyScoreManager::ClearRows() {
    ++m_rowGeneration;
    for (const engine::Ref<engine::GameObject>& row : m_nodeList)
        if (engine::GameObject* g = row.get()) engine::Destroy(g);
    m_nodeList.clear();
}

void MyScoreManager::DisplayHighScore() {
    engine::GameObject* panel = m_highScore.get();
    RankingNode* node = panel ? panel->GetComponent<RankingNode>() : nullptr;
    if (node) node->HighScoreView(SaveData::GetInt(SaveKey::ScoreRank, 0), SaveData::GetInt(SaveKey::HighScore, 0));
}

void MyScoreManager::OnSendScoreButton() {
    shell_sound::PlayButtonSE();
    SetShown(m_enterYourName, true);
    SetShown(m_sendScoreButton, false);
    if (engine::InputField* field = m_nameText.get()) field->text = SaveData::GetString(SaveKey::UserName, "");
}

void MyScoreManager::OnInputNameOKButton() {
    if (m_isInputName) return;
    shell_sound::PlayButtonSE();
    engine::InputField* field = m_nameText.get();
    const std::string name = field ? field->text : std::string();
    GameData::User().UserName = name;
    SaveData::SetString(SaveKey::UserName, name);
    SaveData::Save();
    SetShown(m_returnTitleButton, false);
    SetShown(m_errorNameTextObj, false);  // a new try; the note comes back if this one fails too
    UpdateUserName();
    m_isInputName = true;
}

void MyScoreManager::UpdateUserName() {
    engine::LogInfo("ユーザ名の更新開始");
    engine::InputField* field = m_nameText.get();
    m_service->SetDisplayName(
        field ? field->text : std::string(),
        [this](const std::string& storedName) {
            engine::LogInfo("ユーザ名の更新が成功しました : " + storedName);
            UpdatePlayerStatistics();
        },
        [this](const engine::LeaderboardError& error) {
            // Only a name the service refused is the player's to correct. A service that gave no
            // answer ends the screen like any online failure; the note would blame the name and
            // keep the player on the entry with the return button hidden.
            if (error.httpStatus == 400) {
                SetShown(m_errorNameTextObj, true);
                m_isInputName = false;
            } else {
                ErrorMessage();
            }
            engine::LogError("ユーザ名の更新に失敗しました\n" + error.report);
        },
        engine::Ref<engine::Object>(this));
}

void MyScoreManager::UpdatePlayerStatistics() {
    const int highScore = SaveData::GetInt(SaveKey::HighScore, 0);
    // The service ranks only a score it has seen played; a high score kept before rounds were
    // recorded cannot be sent, and the player is told so instead of an error.
    std::optional<std::string> replay = RoundRecorder::BestFor(highScore);
    if (!replay) {
        engine::LogWarning("ハイスコア " + std::to_string(highScore) + " のリプレイがないため送信しません");
        TellNoReplay();
        return;
    }
    engine::LogInfo("スコア(統計情報)の更新開始");
    m_service->UpdateStatisticsWithReplay(
        {{RANKING_NAME, highScore}}, std::move(*replay),
        [this] {
            engine::LogInfo("スコア(統計情報)の更新が成功しました");
            StartTask(UpdateRanking());
        },
        [this](const engine::LeaderboardError& error) {
            ErrorMessage();
            engine::LogError("スコア(統計情報)更新に失敗しました\n" + error.report);
        },
        engine::Ref<engine::Object>(this));
}

void MyScoreManager::TellNoReplay() {
    engine::Ref<MyScoreManager> self(this);
    auto backToList = [self] {
        MyScoreManager* manager = self.get();
        if (!manager) return;
        SetShown(manager->m_enterYourName, false);
        SetShown(manager->m_returnTitleButton, true);
        manager->m_isInputName = false;
    };
    if (MessageBoxManager* box = MessageBoxManager::Create()) {
        box->Initialize_OK(engine::Tr(NO_REPLAY_MESSAGE), backToList);
    } else {
        backToList();
    }
}

engine::Task MyScoreManager::UpdateRanking() {
    co_await engine::Seconds(RANKING_DELAY);
    GetLeaderboard();
    m_isRankMessage = true;  // before the answer can be handled: it comes through a later pump
}

void MyScoreManager::OnReturnTitleButton() {
    if (m_doOnceFlg) return;
    if (IsShown(m_enterYourName)) {
        shell_sound::PlayButtonSE();
        SetShown(m_sendScoreButton, true);
        SetShown(m_enterYourName, false);
        return;
    }
    ShowBanner(false);
    // The scene change rings the button sound, once.
    SceneFadeManager::Load(GameData::Scene_Title, 1.0f, false, true);
    m_doOnceFlg = true;
}

void MyScoreManager::ErrorMessage() {
    auto toTitle = [] { SceneFadeManager::Load(GameData::Scene_Title, 1.0f, false, false); };
    if (MessageBoxManager* box = MessageBoxManager::Create()) {
        box->Initialize_OK(engine::Tr(ERROR_MESSAGE), toTitle);
    } else {
        toTitle();  // without a dialog the screen would wait with no way out
    }
}

void MyScoreManager::ShowBanner(bool show) {
    AdsManager* ads = AdsManager::TryInstance();
    if (!ads) return;
    if (show) {
        ads->ShowBannerAd();
    } else {
        ads->HideBannerAd();
    }
}

}  // namespace bolubo

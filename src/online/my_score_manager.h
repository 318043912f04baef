#pragma once
// "05_MyScore": logs in to the leaderboard service with the stored custom id (making one and an
// account on the first visit), lists the top 100 of "Score", shows the player's own high score
// and place, and sends the high score under a display name, after which the new place is told.
// Every result of the service arrives through the per-frame pump, on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/leaderboard.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "rules/singleton_component.h"

namespace bolubo {

class MyScoreManager : public SingletonComponent<MyScoreManager> {
public:
    static constexpr const char* RANKING_NAME = "Score";
    static constexpr const char* ID_CHARACTERS = "0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr int ID_LENGTH = 32;
    static constexpr int MAX_RESULTS = 100;
    static constexpr float RANKING_DELAY = 1.0f;  // seconds between a sent score and the new list
    static constexpr engine::TextId ERROR_MESSAGE = engine::TextId::OnlineError;
    static constexpr engine::TextId UNRANKED_MESSAGE = engine::TextId::Unranked;
    static constexpr engine::TextId RANKED_MESSAGE = engine::TextId::RankedAs;  // {0}: the rank
    static constexpr engine::TextId NO_REPLAY_MESSAGE = engine::TextId::HighScoreWithoutReplay;

    engine::Ref<engine::InputField> m_nameText;
    engine::Ref<engine::Text> m_rankText;   // labels of the own panel; their words live in the scene
    engine::Ref<engine::Text> m_scoreText;
    engine::Ref<engine::GameObject> m_errorNameTextObj;
    std::string m_nodeTemplate;             // the row template's name (the row carries a RankingNode)
    engine::Ref<engine::GameObject> m_nodeParent;
    engine::Ref<engine::GameObject> m_enterYourName;
    engine::Ref<engine::GameObject> m_highScore;  // carries a RankingNode
    engine::Ref<engine::GameObject> m_sendScoreButton;
    engine::Ref<engine::GameObject> m_returnTitleButton;
    std::vector<engine::Ref<engine::GameObject>> m_nodeList;
    bool m_shouldCreateAccount = false;  // the id in use was made for this login
    std::string m_customID;
    std::string m_servicePlayerId;
    bool m_doOnceFlg = false;
    bool m_isRankMessage = false;
    bool m_isInputName = false;

    void Start() override;
    // Runs the callbacks of the service's results that have arrived.
    void Update() override;

    void OnSendScoreButton();
    void OnInputNameOKButton();
    void OnReturnTitleButton();
    void Ranking() { GetLeaderboard(); }

    // 32 characters, each drawn uniformly from ID_CHARACTERS with the id random source.
    static std::string GenerateCustomID();
    // Where generated ids take their randomness: uniform 32-bit draws. The system's random
    // device unless replaced (tests); null restores it.
    static void SetIdRandomSource(std::function<uint32_t()> source);

    // The rank text of the announcement for a stored rank.
    static std::string RankMessage(int rank);

private:
    void Initialize();
    void Login();
    void SendLogin();
    void LoadCustomID();
    void NewCustomID();
    void SaveCustomID();
    void OnLogin(const engine::LeaderboardLogin& result);
    void GetLeaderboard();
    void OnGetLeaderboard(const std::vector<engine::LeaderboardEntry>& entries);
    void UpdateUserName();
    void UpdatePlayerStatistics();
    void TellNoReplay();
    engine::Task UpdateRanking();
    engine::Task ShowRanking(std::vector<engine::LeaderboardEntry> entries, uint64_t generation);
    void AddRow(const engine::LeaderboardEntry& entry);
    void ClearRows();
    void DisplayHighScore();
    void ErrorMessage();
    void ShowBanner(bool show);

    engine::LeaderboardService* m_service = nullptr;
    uint64_t m_rowGeneration = 0;  // a new list stops the rows of an older one still being added
};

}  // namespace bolubo

#pragma once
// The online leaderboard: log in with a custom id, set the display name, update statistics,
// fetch a leaderboard. Requests run off the main thread; their results wait until the main thread
// calls Pump() (once per frame, from the screen that uses the service), which runs the callbacks.
// A callback never runs inside a call into the service, so a handler may send the next request.
//
// Every request ends in exactly one callback: its result, or a LeaderboardError. A dead, slow or
// lying server gives an error, never a crash or a wait past LeaderboardSettings::requestTimeout.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace engine {

struct LeaderboardError {
    int httpStatus = 0;  // 0 when no answer came (no connection, timeout, bad endpoint)
    std::string code;    // the service's error code ("invalid_display_name", ...) or the client's
    std::string report;  // one readable line for the error log; never holds a ticket or an id
};

struct LeaderboardLogin {
    std::string playerId;       // the service's id of the player
    bool newlyCreated = false;  // the account was created by this login
};

struct StatisticValue {
    std::string name;
    int value = 0;
};

struct LeaderboardEntry {
    std::string displayName;  // empty when the player never set one
    int position = 0;         // 0-based place on the board
    int value = 0;
    std::string playerId;
};

// A save's key-value content, as it moves between devices.
using SaveEntries = std::vector<std::pair<std::string, std::string>>;

// A one-time code for a save given away: typed on the other device before it expires.
struct SaveTransferCode {
    std::string code;
    int expiresInSeconds = 0;
};

// What a request asks for; implementations read it, callers use the operations below.
struct LeaderboardRequest {
    enum class Kind { Login, DisplayName, UpdateStatistics, FetchLeaderboard, GiveSave, ReceiveSave, RecordPurchase };
    uint64_t id = 0;
    Kind kind = Kind::Login;
    std::string customId;         // Login
    bool createAccount = false;   // Login
    std::string displayName;      // DisplayName
    std::vector<StatisticValue> statistics;  // UpdateStatistics
    std::string replay;           // UpdateStatistics: the round that reached the score, when sent
    std::string statisticName;    // FetchLeaderboard
    int startPosition = 0;        // FetchLeaderboard
    int maxResults = 100;         // FetchLeaderboard
    SaveEntries save;             // GiveSave
    std::string transferCode;     // ReceiveSave
    std::string transactionId;    // RecordPurchase
    std::string productId;        // RecordPurchase
};

// The answer to one request; `ok` false means `error` holds the failure.
struct LeaderboardReply {
    uint64_t id = 0;
    bool ok = false;
    LeaderboardError error;
    LeaderboardLogin login;                // Login
    std::string displayName;               // DisplayName: the name the service stored
    std::vector<StatisticValue> statistics;  // UpdateStatistics: the kept (best) values
    std::vector<LeaderboardEntry> entries;   // FetchLeaderboard, in board order
    SaveTransferCode transfer;               // GiveSave
    SaveEntries save;                        // ReceiveSave: the content given, in key order
    bool newlyRecorded = false;              // RecordPurchase: false when it was recorded before
};

class LeaderboardService {
public:
    using LoginDone = std::function<void(const LeaderboardLogin&)>;
    using DisplayNameDone = std::function<void(const std::string& displayName)>;
    using UpdateDone = std::function<void()>;
    using FetchDone = std::function<void(const std::vector<LeaderboardEntry>&)>;
    using GiveDone = std::function<void(const SaveTransferCode&)>;
    using ReceiveDone = std::function<void(const SaveEntries&)>;
    using PurchaseRecorded = std::function<void(bool newlyRecorded)>;
    using Failed = std::function<void(const LeaderboardError&)>;

    LeaderboardService();
    LeaderboardService(const LeaderboardService&) = delete;
    LeaderboardService& operator=(const LeaderboardService&) = delete;
    // Pending callbacks are dropped. Implementations stop their own threads first.
    virtual ~LeaderboardService();

    // When an owner is given, the callbacks are dropped if it is gone by the time the result is
    // delivered (a screen left before its answer came). Without one they always run.
    void Login(const std::string& customId, bool createAccount, LoginDone done, Failed failed,
               Ref<Object> owner = {});
    void SetDisplayName(const std::string& displayName, DisplayNameDone done, Failed failed,
                        Ref<Object> owner = {});
    void UpdateStatistics(std::vector<StatisticValue> statistics, UpdateDone done, Failed failed,
                          Ref<Object> owner = {});
    // The same with the replay of the round that reached the score, which the service plays
    // again before it ranks the score.
    void UpdateStatisticsWithReplay(std::vector<StatisticValue> statistics, std::string replay, UpdateDone done,
                                    Failed failed, Ref<Object> owner = {});
    void FetchLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                          FetchDone done, Failed failed, Ref<Object> owner = {});
    // Moving a save: the content goes to the service under a one-time code, and the device that
    // enters the code receives it (once). Refusals: "wrong_transfer_code",
    // "transfer_code_expired", "transfer_code_used", "invalid_transfer_code", "save_too_large".
    void GiveSave(SaveEntries save, GiveDone done, Failed failed, Ref<Object> owner = {});
    void ReceiveSave(const std::string& code, ReceiveDone done, Failed failed, Ref<Object> owner = {});
    // Records a completed purchase against the player; sending it again records nothing new.
    void RecordPurchase(const std::string& transactionId, const std::string& productId, PurchaseRecorded done,
                        Failed failed, Ref<Object> owner = {});

    // Runs the callbacks of every result that has arrived, in arrival order, on this thread.
    // Results that arrive meanwhile (or are caused by a callback) wait for the next call.
    void Pump();
    // Requests sent whose callbacks have not run yet.
    size_t Outstanding() const;
    // Blocks until every request sent so far has its result waiting for Pump(), or the timeout
    // passes; false on timeout. For tests and shutdown, never for the frame loop.
    bool WaitForResults(std::chrono::milliseconds timeout);

protected:
    // Performs the request on any thread; must end in exactly one Deliver() for its id.
    virtual void Send(LeaderboardRequest request) = 0;
    // Thread-safe: queues a result for the next Pump().
    void Deliver(LeaderboardReply reply);

private:
    struct State;
    void Begin(LeaderboardRequest request, Ref<Object> owner,
               std::function<void(const LeaderboardReply&)> succeeded, Failed failed);
    std::unique_ptr<State> state_;
};

// Where the client finds the service; deployment settings with the shipped values.
struct LeaderboardSettings {
    std::string endpoint = "http://127.0.0.1:8765";  // http or https, optional base path
    std::string titleId = "BOLUBO";
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{5000};      // per read from the socket
    std::chrono::milliseconds requestTimeout{10000};  // the whole request, whatever the server does
    size_t maxResponseBytes = 256 * 1024;
};

// The client that speaks the service's HTTP/JSON protocol.
std::unique_ptr<LeaderboardService> MakeHttpLeaderboard(const LeaderboardSettings& settings);

// One HTTP exchange as the client sees it, for running the same client without sockets.
struct LeaderboardWireRequest {
    std::string method;  // "POST"
    std::string path;    // "/v1/login", ...
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};
struct LeaderboardWireResponse {
    int status = 0;       // 0: no answer came
    std::string body;
    std::string failure;  // with status 0: why ("connection refused", "timed out", ...)
};
using LeaderboardWire = std::function<LeaderboardWireResponse(const LeaderboardWireRequest&)>;

// The same client (worker thread, protocol, checks) over a function instead of the network,
// e.g. the service's request handler called in-process. The function runs on the worker thread.
std::unique_ptr<LeaderboardService> MakeWireLeaderboard(const LeaderboardSettings& settings,
                                                        LeaderboardWire wire);

// The installed service. Until one is installed every request fails with "no leaderboard service".
void SetLeaderboard(LeaderboardService* service);
LeaderboardService& Leaderboard();
// Delivers the installed service's results; called once per frame by the screen that uses it.
void PumpLeaderboard();

}  // namespace engine

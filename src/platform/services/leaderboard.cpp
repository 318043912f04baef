// The part every leaderboard shares: requests numbered on the main thread, results queued from
// any thread, callbacks run by Pump() on the main thread.
#include "platform/leaderboard.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "platform/log.h"

namespace engine {

// The bookkeeping behind a service. A request sits in pending from Begin until Pump takes its
// reply, while inFlight drops as soon as the reply is queued, so the two counts can differ.
struct LeaderboardService::State {
    struct Pending {
        uint64_t id = 0;
        Ref<Object> owner;
        // Tells a request made without an owner from one whose owner has since gone; the reference
        // alone reads as null in both cases.
        bool hasOwner = false;
        std::function<void(const LeaderboardReply&)> succeeded;
        Failed failed;
    };

    mutable std::mutex mutex;
    std::condition_variable arrived;
    uint64_t nextId = 1;
    size_t inFlight = 0;           // sent, no reply queued yet (guarded by mutex)
    std::vector<Pending> pending;  // main thread only
    std::vector<LeaderboardReply> ready;  // guarded by mutex
};

LeaderboardService::LeaderboardService() : state_(std::make_unique<State>()) {}
LeaderboardService::~LeaderboardService() = default;

// The common path of all requests: stores the callbacks under a new id, then hands the request to
// the service's Send. The reply must carry the same id, since that is how Pump finds the callbacks
// again.
void LeaderboardService::Begin(LeaderboardRequest request, Ref<Object> owner,
                               std::function<void(const LeaderboardReply&)> succeeded, Failed failed) {
    State::Pending p;
    p.owner = owner;
    p.hasOwner = owner.get() != nullptr;
    p.succeeded = std::move(succeeded);
    p.failed = std::move(failed);
    {
        std::lock_guard lock(state_->mutex);
        p.id = state_->nextId++;
        // Counted before Send, because a service may deliver from inside it, as NoLeaderboard
        // does. Counting afterwards would leave inFlight at 1 with nothing on the way.
        state_->inFlight++;
    }
    request.id = p.id;
    state_->pending.push_back(std::move(p));
    Send(std::move(request));
}

// Like the other requests, fills in the fields of its kind and wraps done so that it receives just
// its part of the reply. An empty done is allowed.
void LeaderboardService::Login(const std::string& customId, bool createAccount, LoginDone done,
                               Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::Login;
    request.customId = customId;
    request.createAccount = createAccount;
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.login); },
          std::move(failed));
}

void LeaderboardService::SetDisplayName(const std::string& displayName, DisplayNameDone done,
                                        Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::DisplayName;
    request.displayName = displayName;
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.displayName); },
          std::move(failed));
}

// The save is moved into the request, and the caller gets the reply's transfer part back through
// done.
void LeaderboardService::GiveSave(SaveEntries save, GiveDone done, Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::GiveSave;
    request.save = std::move(save);
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.transfer); },
          std::move(failed));
}

void LeaderboardService::ReceiveSave(const std::string& code, ReceiveDone done, Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::ReceiveSave;
    request.transferCode = code;
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.save); },
          std::move(failed));
}

void LeaderboardService::RecordPurchase(const std::string& transactionId, const std::string& productId,
                                        PurchaseRecorded done, Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::RecordPurchase;
    request.transactionId = transactionId;
    request.productId = productId;
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.newlyRecorded); },
          std::move(failed));
}

void LeaderboardService::UpdateStatistics(std::vector<StatisticValue> statistics, UpdateDone done,
                                          Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::UpdateStatistics;
    request.statistics = std::move(statistics);
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply&) { if (done) done(); },
          std::move(failed));
}

// Sends the same kind of request as UpdateStatistics; only the filled replay field sets it apart.
void LeaderboardService::UpdateStatisticsWithReplay(std::vector<StatisticValue> statistics, std::string replay,
                                                    UpdateDone done, Failed failed, Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::UpdateStatistics;
    request.statistics = std::move(statistics);
    request.replay = std::move(replay);
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply&) { if (done) done(); },
          std::move(failed));
}

// Position and count go to the service as given, with no range check here.
void LeaderboardService::FetchLeaderboard(const std::string& statisticName, int startPosition,
                                          int maxResults, FetchDone done, Failed failed,
                                          Ref<Object> owner) {
    LeaderboardRequest request;
    request.kind = LeaderboardRequest::Kind::FetchLeaderboard;
    request.statisticName = statisticName;
    request.startPosition = startPosition;
    request.maxResults = maxResults;
    Begin(std::move(request), owner,
          [done = std::move(done)](const LeaderboardReply& r) { if (done) done(r.entries); },
          std::move(failed));
}

// Only queues the reply and wakes waiters; no callback runs here, so a worker thread never enters
// game code through it.
void LeaderboardService::Deliver(LeaderboardReply reply) {
    {
        std::lock_guard lock(state_->mutex);
        state_->ready.push_back(std::move(reply));
        // A reply without a matching request may arrive, and the unsigned count must not wrap
        // below 0.
        if (state_->inFlight > 0) state_->inFlight--;
    }
    state_->arrived.notify_all();
}

void LeaderboardService::Pump() {
    std::vector<LeaderboardReply> batch;
    {
        std::lock_guard lock(state_->mutex);
        // Takes the whole queue and releases the lock before any callback, since a callback may
        // start a new request and Begin locks the same mutex. Replies queued meanwhile wait for
        // the next Pump.
        batch.swap(state_->ready);
    }
    for (const LeaderboardReply& reply : batch) {
        auto& pending = state_->pending;
        auto it = std::find_if(pending.begin(), pending.end(),
                               [&](const State::Pending& p) { return p.id == reply.id; });
        if (it == pending.end()) continue;  // an answer nobody asked for
        // Taken out of the list before the callback runs: a new request made there grows pending
        // and would invalidate the iterator.
        State::Pending p = std::move(*it);
        pending.erase(it);
        if (p.hasOwner && !p.owner) continue;  // the asker is gone
        // An exception from one callback is logged, so the remaining replies of the batch are
        // still handled.
        try {
            if (reply.ok) {
                if (p.succeeded) p.succeeded(reply);
            } else if (p.failed) {
                p.failed(reply.error);
            }
        } catch (const std::exception& e) {
            LogError(std::string("leaderboard callback failed: ") + e.what());
        }
    }
}

// Counts requests whose reply Pump has not yet taken, including replies already queued. It reads
// pending without the lock, so it belongs on the main thread.
size_t LeaderboardService::Outstanding() const { return state_->pending.size(); }

// Waits until every request sent has its reply queued, and returns false if the timeout comes
// first. With nothing in flight it returns true at once. The callbacks still need a Pump
// afterwards.
bool LeaderboardService::WaitForResults(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, timeout, [&] { return state_->inFlight == 0; });
}

namespace {

// Answers every request with an error, so a game without a configured service still ends its
// requests the way it ends any online failure.
class NoLeaderboard : public LeaderboardService {
protected:
    // Delivers before Begin returns, yet the caller hears of the failure only at the next Pump, as
    // with a real service.
    void Send(LeaderboardRequest request) override {
        LeaderboardReply reply;
        reply.id = request.id;
        reply.error = {0, "no_service", "no leaderboard service"};
        Deliver(std::move(reply));
    }
};

LeaderboardService& Fallback() {
    static NoLeaderboard fallback;
    return fallback;
}

// Returns the pointer by reference so that SetLeaderboard can replace it. As a function static it
// is set to the fallback on first use, whatever the order of start-up.
LeaderboardService*& Current() {
    static LeaderboardService* current = &Fallback();
    return current;
}

}  // namespace

// Null brings back the fallback. The service is not owned here, so it must outlive its time as the
// current one.
void SetLeaderboard(LeaderboardService* service) { Current() = service ? service : &Fallback(); }

LeaderboardService& Leaderboard() { return *Current(); }

// Pumps the current service only; replies queued in one that was replaced stay there until its own
// Pump is called.
void PumpLeaderboard() { Leaderboard().Pump(); }

}  // namespace engine

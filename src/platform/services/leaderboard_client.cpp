// The leaderboard client: one worker thread sends the requests in order over a transport (HTTP,
// or a function for in-process use) and queues the checked replies for the main thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/leaderboard.h"
#include "platform/services/leaderboard_protocol.h"
#include "platform/services/http_transport.h"

namespace engine {
namespace {

class FunctionTransport : public LeaderboardTransport {
public:
    explicit FunctionTransport(LeaderboardWire wire) : wire_(std::move(wire)) {}
    LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) override {
        // Calling an empty std::function throws, so that case becomes a status 0 response, which
        // Decode reports as "no_answer" with this text.
        if (!wire_) return {0, {}, "no transport"};
        return wire_(request);
    }

private:
    LeaderboardWire wire_;
};

struct Endpoint {
    std::string schemeHostPort;  // "http://127.0.0.1:8765"
    std::string basePath;        // "" or "/prefix"
};

// http or https, a host, an optional port and base path; nothing else (no user, query or fragment).
std::optional<Endpoint> ParseEndpoint(const std::string& url) {
    std::string scheme;
    // rfind(s, 0) tests for a prefix and is case-sensitive, so a scheme in capitals is refused.
    // The two cannot both match, since the colon of one falls where the other has an "s".
    for (const char* s : {"http://", "https://"})
        if (url.rfind(s, 0) == 0) scheme = s;
    if (scheme.empty()) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    // With no slash, substr takes the whole rest and path stays empty. For a rest of
    // "host:8443/board/", authority is "host:8443" and path ends up as "/board"; the trailing
    // slash goes because the service paths bring their own leading one.
    const std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (authority.empty() || authority.find_first_of("@?# ") != std::string::npos) return std::nullopt;
    if (path.find_first_of("?# ") != std::string::npos) return std::nullopt;
    return Endpoint{scheme + authority, path};
}

// The HTTP transport from the shared module, loaded at the first exchange. Where the module is
// missing every exchange fails with the reason, and the board screens show it like any other
// failure to reach the service.
class LazyHttpTransport final : public LeaderboardTransport {
public:
    LazyHttpTransport(const LeaderboardSettings& settings, std::vector<std::string> modulePaths)
        : settings_(settings), endpoint_(ParseEndpoint(settings.endpoint)), modulePaths_(std::move(modulePaths)) {}

    std::string BasePath() const override { return endpoint_ ? endpoint_->basePath : std::string(); }

    LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) override {
        if (!endpoint_) return {0, {}, "the leaderboard endpoint is not an http or https address"};
        // The mutex is released before the exchange, so Abort can take it while a request is in
        // progress. The plain pointer stays good because loaded_ is set once and then kept until
        // this object goes.
        LeaderboardTransport* transport = Loaded();
        if (!transport) return {0, {}, "the network module is missing (" + failure_ + ")"};
        return transport->Exchange(request);
    }

    void Abort() override {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        if (loaded_) loaded_->Abort();
    }

private:
    LeaderboardTransport* Loaded() {
        std::lock_guard lock(mutex_);
        // A loaded module is kept in loaded_, and a failure that gave a reason is remembered in
        // failure_, so later exchanges do not search the paths again.
        if (!loaded_ && failure_.empty()) {
            const HttpModule module = LoadHttpModule(modulePaths_);
            if (module.make) {
                loaded_.reset(module.make(settings_, endpoint_->schemeHostPort));
                // Abort may have run before there was a transport to pass it to; aborted_ carries
                // it over, otherwise the first exchange could hold up the destructor's join.
                if (aborted_) loaded_->Abort();
            } else {
                failure_ = module.failure;
            }
        }
        return loaded_.get();
    }

    const LeaderboardSettings settings_;
    const std::optional<Endpoint> endpoint_;
    const std::vector<std::string> modulePaths_;
    std::mutex mutex_;
    std::unique_ptr<LeaderboardTransport> loaded_;
    std::string failure_;
    bool aborted_ = false;
};

class WireLeaderboard final : public LeaderboardService {
public:
    WireLeaderboard(const LeaderboardSettings& settings, std::unique_ptr<LeaderboardTransport> transport)
        : titleId_(settings.titleId), transport_(std::move(transport)), worker_([this] { Run(); }) {}

    ~WireLeaderboard() override {
        {
            // stopping_ goes first, under the lock, so the worker cannot miss it between its check
            // and its sleep. Abort is then there to cut short an exchange in progress, and join
            // must finish before the fields and the base class that Run uses are destroyed.
            // Requests still queued are dropped without a reply.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        transport_->Abort();
        worker_.join();
    }

protected:
    void Send(LeaderboardRequest request) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(request));
        }
        wake_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            LeaderboardRequest request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                request = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs without the lock, so Send does not wait for the network.
            Deliver(Perform(request));
        }
    }

    // Requests run one after another, so a login queued ahead of a fetch has stored its ticket by
    // the time the fetch is encoded.
    LeaderboardReply Perform(const LeaderboardRequest& request) {
        namespace protocol = leaderboard_protocol;
        if (request.kind == LeaderboardRequest::Kind::Login) {
            ticket_.clear();  // a failed login leaves no session behind
        } else if (protocol::NeedsSession(request.kind) && ticket_.empty()) {
            return protocol::ClientError(request.id, "not_logged_in", "log in to the leaderboard service first");
        }
        const LeaderboardWireRequest wire = protocol::Encode(request, titleId_, transport_->BasePath(), ticket_);
        protocol::Decoded decoded;
        // An exception that left the thread function would end the process, so it becomes a
        // "client_failure" reply and the worker goes on to the next request.
        try {
            decoded = protocol::Decode(request, transport_->Exchange(wire));
        } catch (const std::exception& e) {
            return protocol::ClientError(request.id, "client_failure", std::string("the request failed: ") + e.what());
        }
        // Decode fills the ticket for a good login alone; other replies leave the current session
        // in place.
        if (decoded.ticket) ticket_ = *decoded.ticket;
        return std::move(decoded.reply);
    }

    const std::string titleId_;
    std::unique_ptr<LeaderboardTransport> transport_;
    std::string ticket_;  // worker thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<LeaderboardRequest> queue_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once the fields above exist
};

}  // namespace

std::unique_ptr<LeaderboardService> MakeHttpLeaderboardFrom(const LeaderboardSettings& settings, std::vector<std::string> modulePaths) {
    return std::make_unique<WireLeaderboard>(settings, std::make_unique<LazyHttpTransport>(settings, std::move(modulePaths)));
}

std::unique_ptr<LeaderboardService> MakeHttpLeaderboard(const LeaderboardSettings& settings) {
    return MakeHttpLeaderboardFrom(settings, HttpModulePaths());
}

// wire is called on the worker thread, not the caller's, one call at a time.
std::unique_ptr<LeaderboardService> MakeWireLeaderboard(const LeaderboardSettings& settings, LeaderboardWire wire) {
    return std::make_unique<WireLeaderboard>(settings, std::make_unique<FunctionTransport>(std::move(wire)));
}

}  // namespace engine

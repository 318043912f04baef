// The leaderboard client: one worker thread sends the requests in order over a transport (HTTP,
// or a function for in-process use) and queues the checked replies for the main thread.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/leaderboard.h"
#include "platform/services/leaderboard_protocol.h"
#include "platform/services/socket_bytes.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

class Transport {
public:
    virtual ~Transport() = default;
    virtual LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) = 0;
    // From another thread: ends the exchange in progress as soon as possible.
    virtual void Abort() {}
    virtual std::string BasePath() const { return {}; }
};

class FunctionTransport : public Transport {
public:
    explicit FunctionTransport(LeaderboardWire wire) : wire_(std::move(wire)) {}
    LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) override {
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
    for (const char* s : {"http://", "https://"})
        if (url.rfind(s, 0) == 0) scheme = s;
    if (scheme.empty()) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (authority.empty() || authority.find_first_of("@?# ") != std::string::npos) return std::nullopt;
    if (path.find_first_of("?# ") != std::string::npos) return std::nullopt;
    return Endpoint{scheme + authority, path};
}

// HTTP through cpp-httplib. The library's timeouts bound each read; a watchdog bounds the whole
// exchange, so a server that trickles bytes cannot hold the worker past the request timeout, and
// counts the bytes that arrive, so one that floods headers cannot fill the memory.
class HttpTransport : public Transport {
public:
    explicit HttpTransport(const LeaderboardSettings& settings)
        : settings_(settings), endpoint_(ParseEndpoint(settings.endpoint)), watchdog_([this] { Watch(); }) {}

    ~HttpTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        watchdog_.join();
    }

    std::string BasePath() const override { return endpoint_ ? endpoint_->basePath : std::string(); }

    LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) override {
        if (!endpoint_) return {0, {}, "the leaderboard endpoint is not an http or https address"};
        httplib::Client client(endpoint_->schemeHostPort);
        if (!client.is_valid()) return {0, {}, "the leaderboard endpoint is not usable"};
        client.set_connection_timeout(Split(settings_.connectTimeout).first, Split(settings_.connectTimeout).second);
        client.set_read_timeout(Split(settings_.readTimeout).first, Split(settings_.readTimeout).second);
        client.set_write_timeout(Split(settings_.readTimeout).first, Split(settings_.readTimeout).second);
        client.set_keep_alive(false);
        client.set_follow_location(false);
        client.set_tcp_nodelay(true);  // head and body go out at once, without waiting for an ack
        // The library holds its own lock while it calls this, and the watchdog holds ours when
        // it stops the library: an atomic keeps the two locks apart.
        client.set_socket_options([this](socket_t fd) { socket_ = fd; });

        std::string body;
        bool tooLarge = false;
        httplib::Request req;
        req.method = request.method;
        req.path = request.path;
        for (const auto& [key, value] : request.headers) req.headers.emplace(key, value);
        req.body = request.body;
        req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
            if (body.size() + length > settings_.maxResponseBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        };

        Begin(client);
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        const bool sent = client.send(req, res, error);
        const Stopped stopped = End();

        if (stopped == Stopped::Flooded || tooLarge) return {0, {}, "the answer was too large"};
        if (stopped == Stopped::TimedOut) return {0, {}, "timed out"};
        if (!sent) return {0, {}, httplib::to_string(error)};
        return {res.status, std::move(body), {}};
    }

    void Abort() override {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        if (current_) current_->stop();
    }

private:
    static std::pair<time_t, time_t> Split(std::chrono::milliseconds ms) {
        return {static_cast<time_t>(ms.count() / 1000), static_cast<time_t>((ms.count() % 1000) * 1000)};
    }

    void Begin(httplib::Client& client) {
        {
            std::lock_guard lock(mutex_);
            current_ = &client;
            socket_ = -1;
            timedOut_ = false;
            flooded_ = false;
            deadline_ = Clock::now() + settings_.requestTimeout;
            if (aborted_) client.stop();
        }
        wake_.notify_all();
    }

    enum class Stopped { No, TimedOut, Flooded };
    // Whether, and why, the watchdog had to stop the exchange.
    Stopped End() {
        std::lock_guard lock(mutex_);
        current_ = nullptr;
        socket_ = -1;
        if (flooded_) return Stopped::Flooded;
        return timedOut_ || aborted_ ? Stopped::TimedOut : Stopped::No;
    }

    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!current_) {
                wake_.wait(lock);
                continue;
            }
            const auto received = SocketBytesReceived(socket_.load());
            const bool flooded = received && *received > settings_.maxResponseBytes + kHeaderAllowance;
            if (flooded || Clock::now() >= deadline_) {
                timedOut_ = true;
                flooded_ = flooded;
                current_->stop();
                current_ = nullptr;  // stopped once is enough
                continue;
            }
            wake_.wait_until(lock, std::min(deadline_, Clock::now() + kWatchInterval));
        }
    }

    static constexpr uint64_t kHeaderAllowance = 64 * 1024;
    static constexpr std::chrono::milliseconds kWatchInterval{10};

    const LeaderboardSettings settings_;
    const std::optional<Endpoint> endpoint_;
    std::mutex mutex_;
    std::condition_variable wake_;
    httplib::Client* current_ = nullptr;
    std::atomic<int> socket_{-1};  // the exchange's socket, once the library has made it
    Clock::time_point deadline_{};
    bool timedOut_ = false;
    bool flooded_ = false;
    bool aborted_ = false;
    bool stopping_ = false;
    std::thread watchdog_;  // last: starts once the fields above exist
};

class WireLeaderboard final : public LeaderboardService {
public:
    WireLeaderboard(const LeaderboardSettings& settings, std::unique_ptr<Transport> transport)
        : titleId_(settings.titleId), transport_(std::move(transport)), worker_([this] { Run(); }) {}

    ~WireLeaderboard() override {
        {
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
            Deliver(Perform(request));
        }
    }

    LeaderboardReply Perform(const LeaderboardRequest& request) {
        namespace protocol = leaderboard_protocol;
        if (request.kind == LeaderboardRequest::Kind::Login) {
            ticket_.clear();  // a failed login leaves no session behind
        } else if (protocol::NeedsSession(request.kind) && ticket_.empty()) {
            return protocol::ClientError(request.id, "not_logged_in", "log in to the leaderboard service first");
        }
        const LeaderboardWireRequest wire = protocol::Encode(request, titleId_, transport_->BasePath(), ticket_);
        protocol::Decoded decoded;
        try {
            decoded = protocol::Decode(request, transport_->Exchange(wire));
        } catch (const std::exception& e) {
            return protocol::ClientError(request.id, "client_failure", std::string("the request failed: ") + e.what());
        }
        if (decoded.ticket) ticket_ = *decoded.ticket;
        return std::move(decoded.reply);
    }

    const std::string titleId_;
    std::unique_ptr<Transport> transport_;
    std::string ticket_;  // worker thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<LeaderboardRequest> queue_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once the fields above exist
};

}  // namespace

std::unique_ptr<LeaderboardService> MakeHttpLeaderboard(const LeaderboardSettings& settings) {
    return std::make_unique<WireLeaderboard>(settings, std::make_unique<HttpTransport>(settings));
}

std::unique_ptr<LeaderboardService> MakeWireLeaderboard(const LeaderboardSettings& settings, LeaderboardWire wire) {
    return std::make_unique<WireLeaderboard>(settings, std::make_unique<FunctionTransport>(std::move(wire)));
}

}  // namespace engine

// The HTTP(S) exchange with the leaderboard service, built as a shared module of its own (see
// http_transport.h): cpp-httplib and the TLS it brings are loaded only with it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/services/http_transport.h"
#include "platform/services/socket_bytes.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// HTTP through cpp-httplib. The library's timeouts bound each read; a watchdog bounds the whole
// exchange, so a server that trickles bytes cannot hold the worker past the request timeout, and
// counts the bytes that arrive, so one that floods headers cannot fill the memory.
class HttpTransport final : public LeaderboardTransport {
public:
    HttpTransport(const LeaderboardSettings& settings, std::string schemeHostPort)
        : settings_(settings), schemeHostPort_(std::move(schemeHostPort)), watchdog_([this] { Watch(); }) {}

    ~HttpTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        watchdog_.join();
    }

    // Nothing is thrown across the module's edge: a failure is an answer that did not come.
    LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) override {
        try {
            return Send(request);
        } catch (const std::exception& e) {
            End();
            return {0, {}, std::string("the request failed: ") + e.what()};
        }
    }

    void Abort() override {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        if (current_) current_->stop();
    }

private:
    LeaderboardWireResponse Send(const LeaderboardWireRequest& request) {
        httplib::Client client(schemeHostPort_);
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
    const std::string schemeHostPort_;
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

}  // namespace
}  // namespace engine

extern "C" __attribute__((visibility("default"))) engine::LeaderboardTransport* bolubo_make_http_transport(
    const engine::LeaderboardSettings& settings, const std::string& schemeHostPort) {
    return new engine::HttpTransport(settings, schemeHostPort);
}

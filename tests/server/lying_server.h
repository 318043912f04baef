#pragma once
// A TCP server on loopback that answers every connection with a scripted misbehaviour: silence,
// garbage, wrong shapes, endless bytes. For testing that the client ends every request anyway.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bolubo::leaderboard::test {

class LyingServer {
public:
    struct Connection {
        int fd;
        const std::atomic<bool>& stopping;
        // Reads the request head (and whatever body came with it); empty if the peer left.
        std::string ReadRequest();
        // False once the peer is gone or the server stops.
        bool Write(const std::string& bytes);
    };
    using Script = std::function<void(Connection&)>;

    explicit LyingServer(Script script);
    ~LyingServer();
    LyingServer(const LyingServer&) = delete;
    LyingServer& operator=(const LyingServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_.load(); }

    // A port on which nothing listens (bound once, then closed).
    static int DeadPort();

private:
    void Accept();

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace bolubo::leaderboard::test

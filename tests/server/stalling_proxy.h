#pragma once
// A TCP relay on loopback that can stop passing bytes, as a database server does when it
// stalls: connections stay open, nothing comes back.
#include <atomic>
#include <string>
#include <thread>

namespace bolubo::leaderboard::test {

class StallingProxy {
public:
    StallingProxy(std::string targetHost, int targetPort);
    ~StallingProxy();
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    int port() const { return port_; }
    void Stall(bool stalled) { stalled_ = stalled; }
    // Closes every relayed connection (a restarted server); new ones are relayed again.
    void DropConnections() { drop_ = true; }

private:
    void Relay();

    std::string host_;
    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> drop_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace bolubo::leaderboard::test

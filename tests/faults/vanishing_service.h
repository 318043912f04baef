#pragma once
// The real leaderboard request handler over a SQLite file, behind a small HTTP server of the
// test's own that can make the service vanish from a chosen request on: the port refuses
// connections, the connection drops once the request is read or half-way through the answer, or
// the service goes silent. Requests are served one at a time, as the game sends them.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "faults/scratch.h"
#include "leaderboard_service.h"
#include "store.h"

namespace faults {

namespace lb = bolubo::leaderboard;

class VanishingService {
public:
    enum class Vanish { Refused, DroppedBeforeAnswer, DroppedMidAnswer, Silent };
    static const char* Name(Vanish how);

    VanishingService();
    ~VanishingService();
    VanishingService(const VanishingService&) = delete;
    VanishingService& operator=(const VanishingService&) = delete;

    bool running() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // From the n-th request on (1 = the next one the service sees first) the service is gone.
    void VanishFrom(int request, Vanish how);
    // It is back, on the same port, with everything it had stored.
    void Return();
    // The paths of the requests that reached it, answered or not, in order.
    std::vector<std::string> paths() const;
    // The store behind the handler, to look at what was kept.
    lb::Store& store() { return *store_; }

private:
    void Serve();
    bool Listen();
    void Handle(int fd);
    bool Gone(int requestNumber) const;
    // Waits until the serving thread works by the latest rule.
    void AwaitRule();

    ScratchDir dir_;
    lb::SystemClock clock_;
    std::unique_ptr<lb::Store> store_;
    std::unique_ptr<lb::Service> service_;
    int port_ = 0;
    int listener_ = -1;  // serving thread only
    mutable std::mutex mutex_;
    int vanishFrom_ = 0;  // 0: never
    Vanish how_ = Vanish::Refused;
    bool back_ = false;    // Return() was asked for and not yet seen by the serving thread
    std::atomic<int> ruleVersion_{0};
    std::atomic<int> appliedVersion_{0};
    std::vector<std::string> paths_;
    std::vector<int> held_;  // silent connections, closed when the service returns or ends
    std::atomic<bool> stopping_{false};
    std::thread serving_;
};

}  // namespace faults

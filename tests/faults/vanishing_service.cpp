/*
 * Serves the real leaderboard handler on a loopback port from one thread and breaks it on request.
 * Each round of Serve reads the current rule, opens or closes the listener to match, and passes an
 * accepted connection to Handle, which answers it, cuts it short, drops it or holds it open. The
 * test thread changes the rule under mutex_ and then waits in AwaitRule until the serving thread
 * has applied it. Requests are numbered by their place in paths_, which is never cleared, so the
 * count runs on after Return.
 */
#include "faults/vanishing_service.h"
#include "support/accepting_verifier.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace faults {
namespace {

// Bounds each wait of the serving thread, and so how late it notices a new rule or the stop flag.
constexpr int kPollMs = 10;
constexpr size_t kMaxRequestBytes = 64 * 1024;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One request: the head, then as much body as it announces. Empty when the peer gave up.
std::string ReadRequest(int fd) {
    std::string request;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && request.size() < kMaxRequestBytes) {
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 100 and a body of 20, the
        // request is complete at 124 bytes.
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + wanted) return request;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        request.append(buffer, static_cast<size_t>(n));
        // The head is searched for a length only once, when its end first arrives; without that
        // header `wanted` stays 0 and the request ends with its head. The 17 below is the length
        // of the searched text.
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = Lower(request.substr(0, headEnd));
            if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
                wanted = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        }
    }
    // Running out of time or exceeding the size limit looks the same to the caller as a peer that
    // gave up.
    return {};
}

// Expects the complete text from ReadRequest, blank line included. In "POST /v1/login HTTP/1.1"
// the spaces are at 4 and 14, so the path is the 9 characters from 5.
lb::HttpRequest Parse(const std::string& raw) {
    lb::HttpRequest r;
    r.remoteAddress = "127.0.0.1";
    const size_t headEnd = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, headEnd);
    r.body = raw.substr(headEnd + 4);
    size_t lineEnd = head.find("\r\n");
    const std::string start = head.substr(0, lineEnd);
    const size_t s1 = start.find(' ');
    const size_t s2 = start.find(' ', s1 + 1);
    r.method = start.substr(0, s1);
    r.path = start.substr(s1 + 1, s2 - s1 - 1);
    // lineEnd stands on the line break before the next header; the last header has none after it,
    // which ends the loop.
    while (lineEnd != std::string::npos) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        if (const size_t colon = line.find(':'); colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            r.headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
        lineEnd = next;
    }
    return r;
}

std::string Render(const lb::HttpResponse& response) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Type: application/json\r\n";
    for (const auto& [k, v] : response.headers) out += k + ": " + v + "\r\n";
    // The length is that of the full body even when Handle sends only half, so the client can tell
    // that the answer was cut. Closing after each answer makes every request open a new
    // connection.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body;
    return out;
}

}  // namespace

const char* VanishingService::Name(Vanish how) {
    switch (how) {
        case Vanish::Refused: return "connection refused";
        case Vanish::DroppedBeforeAnswer: return "dropped before the answer";
        case Vanish::DroppedMidAnswer: return "dropped half-way through the answer";
        case Vanish::Silent: return "silent";
    }
    return "?";
}

VanishingService::VanishingService() {
    store_ = lb::OpenStore((dir_.path() / "leaderboard.sqlite").string(), 2);
    lb::ServiceConfig config;
    config.rateLimitPerSecond = 0;
    config.verifyReplay = test_support::AcceptingVerifier();
    service_ = std::make_unique<lb::Service>(*store_, config, clock_);
    // Without a listener port_ stays 0, running() is false and no thread is started.
    if (!Listen()) return;
    serving_ = std::thread([this] { Serve(); });
}

VanishingService::~VanishingService() {
    // The thread is joined before the descriptors are closed, because it uses listener_ and held_
    // until it ends.
    stopping_ = true;
    if (serving_.joinable()) serving_.join();
    if (listener_ >= 0) ::close(listener_);
    for (int fd : held_) ::close(fd);
}

bool VanishingService::Listen() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The server closes its connections itself, which can leave them in TIME_WAIT; address reuse
    // lets it bind the same port again on its return.
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    socklen_t length = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    // Only the first call lets the system choose. Later calls bind the stored port, so url() stays
    // valid.
    if (port_ == 0) port_ = ntohs(a.sin_port);
    return true;
}

void VanishingService::VanishFrom(int request, Vanish how) {
    {
        std::lock_guard lock(mutex_);
        vanishFrom_ = request;
        how_ = how;
    }
    AwaitRule();
}

void VanishingService::Return() {
    {
        std::lock_guard lock(mutex_);
        vanishFrom_ = 0;
        // The held connections are closed by the serving thread when it sees this flag.
        back_ = true;
    }
    AwaitRule();
}

void VanishingService::AwaitRule() {
    // Raised after the rule is written, while Serve reads the version before the rule. Once
    // appliedVersion_ reaches this number, the new rule has been seen and the listener matches it.
    const int version = ++ruleVersion_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (appliedVersion_ < version && serving_.joinable() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<std::string> VanishingService::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

// The caller must hold mutex_. With vanishFrom_ at 3, requests 3, 4 and later are gone; at 0 none
// are.
bool VanishingService::Gone(int requestNumber) const { return vanishFrom_ > 0 && requestNumber >= vanishFrom_; }

void VanishingService::Serve() {
    while (!stopping_) {
        bool refuse = false;
        const int version = ruleVersion_;
        {
            std::lock_guard lock(mutex_);
            if (back_) {
                back_ = false;
                for (int fd : held_) ::close(fd);
                held_.clear();
            }
            // The next request would be number paths_.size() + 1: a refusing service does not listen.
            refuse = how_ == Vanish::Refused && Gone(static_cast<int>(paths_.size()) + 1);
        }
        // Acts only when the listener does not match the rule. If the port cannot be reopened yet,
        // the round ends without marking the rule as applied and the next one tries again.
        if (refuse && listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        } else if (!refuse && listener_ < 0 && !Listen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        appliedVersion_ = version;
        if (listener_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) Handle(fd);
    }
}

void VanishingService::Handle(int fd) {
    const std::string raw = ReadRequest(fd);
    // An incomplete request is not added to paths_, so it does not shift the numbering.
    if (raw.empty()) {
        ::close(fd);
        return;
    }
    const lb::HttpRequest request = Parse(raw);
    Vanish how;
    bool gone;
    int number;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the outcome is decided, so dropped and silent requests count too.
        paths_.push_back(request.path);
        number = static_cast<int>(paths_.size());
        gone = Gone(number);
        how = how_;
    }
    if (gone && how == Vanish::Silent) {
        std::lock_guard lock(mutex_);
        // Kept open, so the client sees neither data nor a close and has to run into its own
        // timeout.
        held_.push_back(fd);
        return;
    }
    // Closes before the handler runs, so a request dropped here changes nothing in the store.
    if (gone && how != Vanish::DroppedMidAnswer) {
        ::close(fd);
        return;
    }
    // Runs without mutex_, so paths() and rule changes need not wait for the store.
    const std::string answer = Render(service_->Handle(request));
    // A service that dies while answering has done the work but sends only part of the answer.
    const size_t length = gone ? answer.size() / 2 : answer.size();
    ::send(fd, answer.data(), length, MSG_NOSIGNAL);
    {
        // A refusing service stops listening before the next request can connect.
        std::lock_guard lock(mutex_);
        if (how_ == Vanish::Refused && Gone(number + 1) && listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }
    ::close(fd);
}

}  // namespace faults

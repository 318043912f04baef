/*
 * Relays TCP connections from a loopback port to the target on one background thread, which polls
 * the listener and both ends of each connection. Callers steer that thread only through atomic
 * flags, read on each pass; an idle poll ends after 20 ms, so a change is soon noticed. The
 * relayed sockets belong to the thread alone, which closes them when it stops.
 */
#include "server/stalling_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace bolubo::leaderboard::test {

// The port is left at 0 in the bind, so the system picks a free one and getsockname reads it back.
// On failure port_ stays 0 and no thread starts.
StallingProxy::StallingProxy(std::string targetHost, int targetPort) : host_(std::move(targetHost)), targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Relay(); });
}

StallingProxy::~StallingProxy() {
    // The thread has to end before the listener is closed, because it polls and accepts on it.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

void StallingProxy::Relay() {
    std::vector<std::pair<int, int>> pairs;  // client, server
    auto closePair = [](std::pair<int, int>& p) {
        ::close(p.first);
        ::close(p.second);
        p = {-1, -1};
    };
    while (!stopping_) {
        // The exchange clears the request as it reads it, so one call drops the connections once.
        if (drop_.exchange(false))
            for (auto& p : pairs) closePair(p);
        std::erase_if(pairs, [](const auto& p) { return p.first < 0; });
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        // While stalled, only the listener is polled: new clients still connect, but no bytes are
        // read.
        if (!stalled_)
            for (const auto& [client, server] : pairs) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(static_cast<uint16_t>(targetPort_));
            inet_pton(AF_INET, host_.c_str(), &target.sin_addr);
            if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
                pairs.emplace_back(client, server);
            } else {
                if (client >= 0) ::close(client);
                ::close(server);
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // Entries 1 and 2 belong to pair 0, entries 3 and 4 to pair 1. A pair accepted in this
            // pass is added at the end, so the earlier positions hold.
            auto& pair = pairs[(i - 1) / 2];
            // The other end may have closed this pair earlier in the same pass.
            if (pair.first < 0) continue;
            const int from = fds[i].fd;
            const int to = from == pair.first ? pair.second : pair.first;
            char buffer[16384];
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0 || ::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) closePair(pair);
        }
    }
    for (auto& p : pairs)
        if (p.first >= 0) closePair(p);
}

}  // namespace bolubo::leaderboard::test

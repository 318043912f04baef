/*
 * Opens one blocking TCP connection and hands tests the raw bytes in both directions. The
 * constructor binds the chosen source address and connects; a negative fd_ marks a socket that is
 * not connected, and sending or reading on it ends at once. ReadAnswer collects bytes in pending_
 * and cuts one complete answer off the front, so several can be read in turn. ClosedWithin throws
 * away what it receives, so it belongs after the last ReadAnswer.
 */
#include "server/raw_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace bolubo::leaderboard::test {

RawSocket::RawSocket(int port, const std::string& from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Binding before connecting fixes the source address the server sees; the port left at 0 lets
    // the kernel pick a free one.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
}

// The source gives up its descriptor, otherwise both destructors would close the same number.
RawSocket::RawSocket(RawSocket&& other) noexcept : fd_(other.fd_), pending_(std::move(other.pending_)) { other.fd_ = -1; }

bool RawSocket::Send(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; a SIGPIPE would end
        // the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

std::string RawSocket::ReadAnswer(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fd_ >= 0) {
        const size_t end = pending_.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = 0;
            const size_t at = pending_.find("Content-Length: ");
            if (at != std::string::npos && at < end) length = std::strtoul(pending_.c_str() + at + 16, nullptr, 10);
            // With the blank line found at 80 and a length of 5, the answer is 80 + 4 + 5 = 89
            // bytes; until then the loop reads on.
            if (pending_.size() >= end + 4 + length) {
                std::string answer = pending_.substr(0, end + 4 + length);
                pending_.erase(0, end + 4 + length);
                return answer;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the deadline decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[8192];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        pending_.append(buffer, static_cast<size_t>(n));
    }
    return {};
}

bool RawSocket::ClosedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[8192];
        if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return true;
}

int StatusOf(const std::string& answer) {
    // The prefix takes 9 characters and the status 3, hence at least 12.
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

}  // namespace bolubo::leaderboard::test

/*
 * Runs a scripted peer on loopback. The constructor opens the listener, then starts one accepting
 * thread, which hands each accepted connection to a worker thread; the worker runs the script and
 * closes the descriptor when it returns. Waits are bounded polls, so that threads come back to
 * look at the shared stop flag, which the destructor raises before it joins them.
 */
#include "server/lying_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bolubo::leaderboard::test {
namespace {

int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool Readable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    // Also true on hang-up or error, which poll reports unasked; the recv that follows then
    // returns 0 or less.
    return ::poll(&p, 1, milliseconds) > 0;
}

}  // namespace

std::string LyingServer::Connection::ReadRequest() {
    std::string data;
    char buffer[4096];
    while (!stopping && Readable(fd, 2000)) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        const size_t head = data.find("\r\n\r\n");
        // Content-Length is not read: 20 ms without data after the blank line ends the request, so
        // a later body part is left out.
        if (head != std::string::npos && !Readable(fd, 20)) break;  // head and body are in
    }
    return data;
}

bool LyingServer::Connection::Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (stopping) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

LyingServer::LyingServer(Script script) : script_(std::move(script)) {
    listener_ = Listen(port_);
    acceptor_ = std::thread([this] { Accept(); });
}

LyingServer::~LyingServer() {
    stopping_ = true;
    // Joining the acceptor first means no worker can be added while the list is walked. A script
    // that ignores stopping would block here.
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& w : workers_) w.join();
    ::close(listener_);
}

void LyingServer::Accept() {
    while (!stopping_) {
        if (!Readable(listener_, 20)) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            Connection c{fd, stopping_};
            script_(c);
            ::close(fd);
        });
    }
}

int LyingServer::DeadPort() {
    int port = 0;
    const int fd = Listen(port);
    ::close(fd);
    return port;
}

}  // namespace bolubo::leaderboard::test

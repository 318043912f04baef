#pragma once
// A plain TCP client for tests that speak HTTP by hand, from any loopback address: what a
// hostile client sends is rarely what a well-behaved library would let it send.
#include <chrono>
#include <string>

namespace bolubo::leaderboard::test {

class RawSocket {
public:
    // Connects to 127.0.0.1:port from the given 127.0.0.0/8 address; false in ok() if it failed.
    RawSocket(int port, const std::string& from = "127.0.0.1");
    ~RawSocket();
    RawSocket(RawSocket&& other) noexcept;
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    RawSocket& operator=(RawSocket&&) = delete;

    bool ok() const { return fd_ >= 0; }
    // False once the peer has closed or reset the connection.
    bool Send(const std::string& bytes);
    // One answer: the headers and a Content-Length body; empty if the connection closed first
    // or nothing complete came within the timeout.
    std::string ReadAnswer(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Whether the peer closes the connection within the timeout (reading and dropping data).
    bool ClosedWithin(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
    std::string pending_;
};

// "HTTP/1.1 413 ..." -> 413; 0 when it is not a status line.
int StatusOf(const std::string& answer);

}  // namespace bolubo::leaderboard::test

// Kept apart: the kernel's tcp_info (with its byte counter) clashes with the C library's header
// that the HTTP library includes.
#include "platform/services/socket_bytes.h"

#include <cstddef>

#if defined(__linux__)
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace engine {

std::optional<uint64_t> SocketBytesReceived(int fd) {
#if defined(__linux__)
    tcp_info info{};
    socklen_t length = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    if (length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return std::nullopt;
    return info.tcpi_bytes_received;
#else
    (void)fd;
    return std::nullopt;
#endif
}

}  // namespace engine

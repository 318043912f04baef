#pragma once
// How many bytes a TCP socket has received so far, from the kernel's count; nothing where the
// system does not tell. Lets a watchdog stop a peer that floods data faster than it is parsed.
#include <cstdint>
#include <optional>

namespace engine {

std::optional<uint64_t> SocketBytesReceived(int fd);

}  // namespace engine

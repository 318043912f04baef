/*
 * Holds one process-wide table of sprite descriptions, looked up by name.
 */
#include "platform/render.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, SpriteInfo, std::less<>>& Table() {
    static std::map<std::string, SpriteInfo, std::less<>> t;
    return t;
}
}  // namespace

// Registering a name again overwrites its entry in place, so pointers from Find stay valid until
// Clear.
void Sprites::Register(SpriteInfo info) { Table()[info.name] = std::move(info); }
const SpriteInfo* Sprites::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}
void Sprites::Clear() { Table().clear(); }

}  // namespace engine

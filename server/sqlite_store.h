#pragma once
// The embedded backend: one SQLite file in WAL mode, shared by a pool of connections. Readers
// never wait for the writer; writers queue on SQLite's busy timeout.
#include <memory>
#include <string>

#include "store.h"

namespace bolubo::leaderboard {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections);

}  // namespace bolubo::leaderboard

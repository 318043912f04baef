#pragma once
// The scale-out backend: PostgreSQL through libpq, a small pool of connections with prepared
// statements. Several service processes may share one database.
#include <memory>
#include <string>

#include "store.h"

namespace bolubo::leaderboard {

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, const DatabaseOptions& options);

}  // namespace bolubo::leaderboard

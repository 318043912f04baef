/*
 * Chooses the storage backend by the spec's prefix: PostgreSQL for its two URL schemes, otherwise
 * SQLite.
 */
#include "postgres_store.h"
#include "sqlite_store.h"
#include "store.h"

namespace bolubo::leaderboard {

bool IsPostgresSpec(const std::string& spec) {
    return spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> OpenStore(const std::string& spec, int connections, const DatabaseOptions& options) {
    if (IsPostgresSpec(spec)) return OpenPostgresStore(spec, connections, options);
    if (spec.empty()) throw StoreError("no database given");
    return OpenSqliteStore(spec, connections);
}

}  // namespace bolubo::leaderboard

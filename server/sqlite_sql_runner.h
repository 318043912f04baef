#pragma once
// SqlRunner on the SQLite store's own connections: writes through its group commit, reads
// from its pool of readers.
#include <memory>

#include "connection_pool.h"
#include "sql_runner.h"
#include "sqlite_connection.h"
#include "sqlite_group_commit.h"

namespace bolubo::leaderboard::sqlite {

std::unique_ptr<SqlRunner> MakeRunner(GroupCommit& writer, ConnectionPool<Connection>& readers);

}  // namespace bolubo::leaderboard::sqlite

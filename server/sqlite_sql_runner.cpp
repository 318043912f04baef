/*
 * Runs SQL text for callers that know nothing of SQLite. Reads borrow a pooled connection, while
 * table creation and writes go through the group commit and return after it. Reads and the
 * statements inside a write end in RunOn, which copies the rows out before the statement is reset.
 */
#include "sqlite_sql_runner.h"

#include <type_traits>

namespace bolubo::leaderboard::sqlite {
namespace {

SqlRows RunOn(Connection& c, const SqlText& sql, const std::vector<SqlValue>& values) {
    Statement s(c, sql.text);
    // Parameters count from 1: values[0] goes to ?1.
    for (size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto& v) { s.Bind(static_cast<int>(i + 1), v); }, values[i]);
    SqlRows rows;
    while (s.Step()) {
        auto& row = rows.emplace_back();
        // The columns number must match what the statement selects; a NULL arrives as an empty
        // string.
        for (int column = 0; column < sql.columns; ++column) row.push_back(s.Text(column));
    }
    return rows;
}

class Session : public SqlSession {
public:
    explicit Session(Connection& c) : c_(c) {}
    SqlRows Run(const SqlText& sql, const std::vector<SqlValue>& values) override { return RunOn(c_, sql, values); }

private:
    Connection& c_;
};

class Runner : public SqlRunner {
public:
    Runner(GroupCommit& writer, ConnectionPool<Connection>& readers) : writer_(writer), readers_(readers) {}

    void CreateTables(const char* schema) override {
        writer_.Run([&](Connection& c) { c.Exec(schema); });
    }
    SqlRows Read(const SqlText& sql, const std::vector<SqlValue>& values) override {
        auto c = readers_.Acquire();
        return RunOn(*c, sql, values);
    }
    void Write(const std::function<void(SqlSession&)>& work) override {
        // The session lives only for this call, so the work must not keep a reference to it.
        writer_.Run([&](Connection& c) {
            Session session(c);
            work(session);
        });
    }

private:
    // Neither is owned: both must outlive the runner.
    GroupCommit& writer_;
    ConnectionPool<Connection>& readers_;
};

}  // namespace

std::unique_ptr<SqlRunner> MakeRunner(GroupCommit& writer, ConnectionPool<Connection>& readers) {
    return std::make_unique<Runner>(writer, readers);
}

}  // namespace bolubo::leaderboard::sqlite

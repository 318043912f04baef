#pragma once
// Plain SQL over either backend, for tables whose statements read the same on both: parameters
// are numbered ?1, ?2, …, and every row comes back as text.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace bolubo::leaderboard {

using SqlValue = std::variant<int64_t, std::string>;
using SqlRows = std::vector<std::vector<std::string>>;

struct SqlText {
    const char* name;  // unique; names the prepared statement
    const char* text;
    int columns;       // of each row it returns
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlRows Run(const SqlText& sql, const std::vector<SqlValue>& values) = 0;
};

class SqlRunner {
public:
    virtual ~SqlRunner() = default;
    // Statements without parameters, run once at start; safe when the tables exist already.
    virtual void CreateTables(const char* schema) = 0;
    virtual SqlRows Read(const SqlText& sql, const std::vector<SqlValue>& values) = 0;
    // The work in one transaction, committed before this returns; a throw leaves nothing of it.
    virtual void Write(const std::function<void(SqlSession&)>& work) = 0;
};

}  // namespace bolubo::leaderboard

#pragma once
// One SQLite connection with its prepared statements, and the statement runner the store uses.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace bolubo::leaderboard::sqlite {

[[noreturn]] void Fail(sqlite3* db, std::string_view what);

struct Connection {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL constants

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();
    void Exec(const char* sql);
};

// Opens the file with the service's settings: busy timeout, full sync, foreign keys.
std::unique_ptr<Connection> Connect(const std::string& path);

// One run of a cached statement; resets it (and clears its bindings) when done.
class Statement {
public:
    Statement(Connection& c, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    bool Step();  // true while there is a row to read
    void Run();   // to the end, ignoring rows
    std::string Text(int column) const;
    int64_t Int(int column) const;

private:
    void Check(int rc);
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace bolubo::leaderboard::sqlite

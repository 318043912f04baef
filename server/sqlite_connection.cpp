/*
 * Wraps the SQLite C API so that failures become StoreError and handles are released by
 * destructors. Connect opens and configures a connection; a Statement then borrows a prepared
 * statement from that connection's cache, binds, steps and reads, and leaves it reset for the next
 * run. Because the cache holds one handle per SQL constant, two live Statements for the same
 * constant on one connection would disturb each other.
 */
#include "sqlite_connection.h"

#include "store.h"

namespace bolubo::leaderboard::sqlite {
namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

void Fail(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

Connection::~Connection() {
    // Statements go first: sqlite3_close_v2 would otherwise keep the connection open until the
    // last of them is finalized.
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
}

void Connection::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("sqlite: " + text);
    }
}

std::unique_ptr<Connection> Connect(const std::string& path) {
    auto c = std::make_unique<Connection>();
    // NOMUTEX leaves out SQLite's own lock, so a connection must be used by one thread at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) Fail(c->db, "open");
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
    // FULL: a commit is on disk before the answer goes out, even if the machine loses power.
    c->Exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    return c;
}

Statement::Statement(Connection& c, const char* sql) : db_(c.db) {
    // The key is the pointer, not the characters, so sql must be a constant that outlives the
    // connection.
    auto& slot = c.statements[sql];
    if (!slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK)
        Fail(db_, "prepare");
    s_ = slot;
}

Statement::~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

Statement& Statement::Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(s_, index, value));
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
}

void Statement::Run() {
    while (Step()) {}
}

std::string Statement::Text(int column) const {
    // NULL reads as an empty string. The byte count is asked after the text, as the conversion to
    // text can change it.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(s_, column); }

void Statement::Check(int rc) {
    if (rc != SQLITE_OK) Fail(db_, "bind");
}

}  // namespace bolubo::leaderboard::sqlite

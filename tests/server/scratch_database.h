#pragma once
// A fresh, empty database for one test: a SQLite file in a temporary directory, or a schema of
// its own in the PostgreSQL test cluster, so tests can run side by side.
#include <memory>
#include <string>

#include "store.h"

namespace bolubo::leaderboard::test {

enum class Backend { Sqlite, Postgres };
const char* BackendName(Backend backend);

// The test cluster's address: $BOLUBO_TEST_POSTGRES_URL, else the first line of the file named
// by $BOLUBO_TEST_POSTGRES_URL_FILE; empty when neither is there.
std::string PostgresUrl();

class ScratchDatabase {
public:
    explicit ScratchDatabase(Backend backend);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    bool available() const { return !spec_.empty(); }
    const std::string& spec() const { return spec_; }  // what --db takes
    const std::string& directory() const { return directory_; }
    std::unique_ptr<Store> Open(int connections = 4) const { return OpenStore(spec_, connections); }

private:
    Backend backend_;
    std::string spec_;
    std::string directory_;  // SQLite: the temporary directory
    std::string schema_;     // PostgreSQL: the schema
    std::string baseUrl_;
};

}  // namespace bolubo::leaderboard::test

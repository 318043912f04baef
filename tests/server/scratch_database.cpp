/*
 * Sets up and removes the storage that one test works in. The constructor makes either a temporary
 * directory or a randomly named schema, and puts into spec_ what OpenStore needs to reach it. The
 * destructor looks at directory_ and schema_ to decide what to remove, so each is filled on its
 * own backend's path alone. Without a cluster address spec_ stays empty, and callers must ask
 * available() before they open a store.
 */
#include "server/scratch_database.h"

#include <libpq-fe.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "secure_random.h"

namespace bolubo::leaderboard::test {
namespace {

void RunSql(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // Copied before PQfinish, because the text belongs to the connection and is freed with it.
        const std::string message = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot reach the PostgreSQL test cluster: " + message);
    }
    // Dropping a schema with CASCADE raises notices about the objects it takes along; libpq would
    // print them to stderr among the test results.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("PostgreSQL: " + message);
}

}  // namespace

const char* BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

std::string PostgresUrl() {
    if (const char* url = std::getenv("BOLUBO_TEST_POSTGRES_URL"); url && *url) return url;
    const char* file = std::getenv("BOLUBO_TEST_POSTGRES_URL_FILE");
    if (!file || !*file) return {};
    std::ifstream in(file);
    std::string line;
    // A file that cannot be read leaves the line empty, which counts as having no cluster.
    std::getline(in, line);
    return line;
}

ScratchDatabase::ScratchDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::Sqlite) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bolubo-lb-test.XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and
        // pattern then holds the real path.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        directory_ = pattern;
        spec_ = directory_ + "/leaderboard.sqlite";
        return;
    }
    baseUrl_ = PostgresUrl();
    if (baseUrl_.empty()) return;
    schema_ = "t_" + RandomHex(8);
    RunSql(baseUrl_, "CREATE SCHEMA " + schema_);
    // %3D is an equals sign escaped for the URL: the server receives -csearch_path=t_..., and
    // unqualified table names then resolve inside this schema.
    spec_ = baseUrl_ + (baseUrl_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
}

ScratchDatabase::~ScratchDatabase() {
    try {
        if (!directory_.empty()) std::filesystem::remove_all(directory_);
        if (!schema_.empty()) RunSql(baseUrl_, "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
        // Leftovers go with the temporary directory or the throw-away cluster.
    }
}

}  // namespace bolubo::leaderboard::test

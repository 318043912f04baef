#include "sqlite_group_commit.h"

#include "store.h"

namespace bolubo::leaderboard::sqlite {

void GroupCommit::Execute(const Queue::Batch& batch) {
    Connection& c = *writer_;
    try {
        // IMMEDIATE takes the write lock up front, so the batch never fails half-way on a lock
        // upgrade when another process shares the file.
        c.Exec("BEGIN IMMEDIATE");
    } catch (...) {
        for (Queue::Job* j : batch) j->error = std::current_exception();
        return;
    }
    for (Queue::Job* j : batch) {
        try {
            c.Exec("SAVEPOINT job");
            (*j->work)(c);
            c.Exec("RELEASE job");
        } catch (...) {
            j->error = std::current_exception();
            if (sqlite3_get_autocommit(c.db)) {
                // A failed disk write can make SQLite end the whole transaction: every job of the
                // batch is undone, not only this one.
                for (Queue::Job* other : batch)
                    if (!other->error) other->error = j->error;
                return;
            }
            sqlite3_exec(c.db, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
    }
    try {
        c.Exec("COMMIT");
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (Queue::Job* j : batch)
            if (!j->error) j->error = failure;
    }
}

}  // namespace bolubo::leaderboard::sqlite

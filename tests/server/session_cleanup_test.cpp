// Sessions do not pile up: the store drops expired ones, the service has that done as its clock
// moves on, and the cache of recently seen sessions stays within its bound.
#include <gtest/gtest.h>

#include <string>

#include "secure_random.h"
#include "server/service_fixture.h"
#include "session_cache.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

// The fixture takes its backend from the test parameter, so every TEST_P here runs once for each
// backend named in the instantiation below.
class SessionCleanup : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!f.Start()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    }
    // Looks in the store directly, past the service. Sessions are filed under the SHA-256 hex of
    // the ticket, so the plain ticket has to be hashed first to find its row.
    bool Stored(const Account& a) { return f.store->FindSession(Sha256Hex(a.ticket)).has_value(); }

    ServiceFixture f{GetParam()};
};

TEST_P(SessionCleanup, TheStoreDropsSessionsThatHaveExpiredAndKeepsTheRest) {
    const int64_t now = 1'800'000'000;
    struct Case {
        const char* ticketHash;
        int64_t expiresAt;
        bool kept;
    };
    // The cut lies between now and now + 1: a session stays only while its expiry is strictly
    // later than the time passed in.
    const Case cases[] = {
        {"long-expired", now - 86'400, false},
        {"expired-a-second-ago", now - 1, false},
        {"expires-now", now, false},  // the service refuses a ticket from its expiry second on
        {"expires-in-a-second", now + 1, true},
        {"expires-tomorrow", now + 86'400, true},
    };
    // The rows belong to a player that a real login created. That login also makes a session of
    // its own, which the table does not look at.
    const std::string player = f.Login("owner").playerId;
    for (const Case& c : cases) f.store->AddSession(c.ticketHash, player, c.expiresAt);
    f.store->RemoveExpiredSessions(now);
    for (const Case& c : cases) EXPECT_EQ(f.store->FindSession(c.ticketHash).has_value(), c.kept) << c.ticketHash;
}

TEST_P(SessionCleanup, TheServiceRemovesExpiredSessionsAsItsClockMovesOn) {
    // With a lifetime of L seconds, the early ticket ends at L and the late one, issued at L - 60,
    // at 2L - 60. The second advance brings the clock to L + 3600, so the late session is still
    // live only if L is more than 3660.
    const int64_t lifetime = f.service->config().ticketLifetimeSeconds;
    const Account early = f.Login("early");
    f.clock.Advance(static_cast<double>(lifetime - 60));
    const Account late = f.Login("late");
    ASSERT_TRUE(Stored(early) && Stored(late));

    // An hour past the first ticket's expiry, with requests coming in as usual.
    f.clock.Advance(60.0 + 3600.0);
    // These two requests give the service its chance to clean up at the new time; the lookups
    // after them only read.
    f.Login("someone-else");
    EXPECT_EQ(f.Update(late, 5).status, 200);
    EXPECT_FALSE(Stored(early)) << "an expired session is still stored";
    EXPECT_TRUE(Stored(late)) << "a live session was removed";
    const HttpResponse refused = f.Update(early, 5);
    EXPECT_EQ(refused.status, 401);
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionCleanup, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

TEST(SessionCacheBound, RemembersNoMoreThanItsCapacityAndAlwaysTheNewest) {
    for (const size_t capacity : {1u, 4u, 64u}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        SessionCache cache(capacity);
        // Enough to overfill the cache several times over: 4, 13 and 193 tickets for capacities 1,
        // 4 and 64.
        const size_t remembered = capacity * 3 + 1;
        for (size_t i = 0; i < remembered; ++i) {
            cache.Remember("ticket-" + std::to_string(i), {"player-" + std::to_string(i), 1'800'000'000});
            // Looked up right after being added, so a full cache has to give up an older entry and
            // not the new one.
            const std::optional<SessionRecord> newest = cache.Find("ticket-" + std::to_string(i));
            ASSERT_TRUE(newest.has_value());
            EXPECT_EQ(newest->playerId, "player-" + std::to_string(i));
        }
        // Only the upper bound is checked. With capacity 4, at most 4 of the 13 tickets may still
        // be found, and which older ones survive is left open.
        size_t found = 0;
        for (size_t i = 0; i < remembered; ++i) found += cache.Find("ticket-" + std::to_string(i)).has_value();
        EXPECT_LE(found, capacity);
    }
}

}  // namespace
}  // namespace bolubo::leaderboard::test

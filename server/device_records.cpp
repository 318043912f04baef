/*
 * Stores save transfers, used transfer codes and purchases in SQL tables, with changes grouped in
 * the runner's Write and the purchase list fetched through Read. A transfer row lasts until it is
 * taken, replaced by a newer one of the same player, or removed after expiry. Taking it leaves its
 * hash in the table of used codes, so a second try can be told from an unknown code. Purchases are
 * keyed by transaction, so repeating one adds no row.
 */
#include "device_records.h"

#include "store.h"

namespace bolubo::leaderboard {
namespace {

// The constructor runs this each time, so every statement must do nothing when its table or index
// already exists.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS save_transfers (
    code_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    content TEXT NOT NULL,
    expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS save_transfers_expiry ON save_transfers(expires_at);
CREATE INDEX IF NOT EXISTS save_transfers_player ON save_transfers(player_id);
CREATE TABLE IF NOT EXISTS used_transfer_codes (
    code_hash TEXT PRIMARY KEY,
    forget_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS used_transfer_codes_forget ON used_transfer_codes(forget_at);
CREATE TABLE IF NOT EXISTS purchases (
    transaction_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    product_id TEXT NOT NULL,
    recorded_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS purchases_player ON purchases(player_id);
)sql";

// Looks in both tables, so a code is refused while it waits and also after use, until its used
// entry is forgotten. The last number in each of these statements matches the columns it returns,
// 0 when it returns none.
constexpr SqlText kCodeKnown{"transfer_code_known",
    "SELECT 1 FROM save_transfers WHERE code_hash = ?1 UNION ALL "
    "SELECT 1 FROM used_transfer_codes WHERE code_hash = ?1", 1};
constexpr SqlText kDropPlayersCodes{"transfer_drop_players_codes",
    "DELETE FROM save_transfers WHERE player_id = ?1", 0};
constexpr SqlText kAddTransfer{"transfer_add",
    "INSERT INTO save_transfers (code_hash, player_id, content, expires_at) VALUES (?1, ?2, ?3, ?4)", 0};
// Deleting and returning the content in one statement means a row can be handed out only once. The
// comparison is strict: a transfer with expires_at equal to now is already expired.
constexpr SqlText kTakeTransfer{"transfer_take",
    "DELETE FROM save_transfers WHERE code_hash = ?1 AND expires_at > ?2 RETURNING content", 1};
constexpr SqlText kRememberUsed{"transfer_remember_used",
    "INSERT INTO used_transfer_codes (code_hash, forget_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING", 0};
constexpr SqlText kWasUsed{"transfer_was_used", "SELECT 1 FROM used_transfer_codes WHERE code_hash = ?1", 1};
constexpr SqlText kIsPresent{"transfer_is_present", "SELECT 1 FROM save_transfers WHERE code_hash = ?1", 1};
// The inner select carries the limit, which keeps one cleanup small, and RETURNING 1 yields a row
// per deletion so the caller can count them.
constexpr SqlText kRemoveExpired{"transfer_remove_expired",
    "DELETE FROM save_transfers WHERE code_hash IN "
    "(SELECT code_hash FROM save_transfers WHERE expires_at <= ?1 LIMIT ?2) RETURNING 1", 1};
constexpr SqlText kForgetUsed{"transfer_forget_used",
    "DELETE FROM used_transfer_codes WHERE code_hash IN "
    "(SELECT code_hash FROM used_transfer_codes WHERE forget_at <= ?1 LIMIT ?2) RETURNING 1", 1};
// Returns a row only when the insert happened; an empty result means the transaction was already
// there.
constexpr SqlText kAddPurchase{"purchase_add",
    "INSERT INTO purchases (transaction_id, player_id, product_id, recorded_at) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT DO NOTHING RETURNING 1", 1};
constexpr SqlText kFindPurchase{"purchase_find",
    "SELECT player_id, product_id FROM purchases WHERE transaction_id = ?1", 2};
// The transaction id settles the order of purchases recorded in the same second.
constexpr SqlText kPlayersPurchases{"purchase_of_player",
    "SELECT transaction_id, product_id, recorded_at FROM purchases WHERE player_id = ?1 "
    "ORDER BY recorded_at, transaction_id", 3};

// Text that is no number and numbers beyond 64 bits both make stoll throw; either becomes a
// StoreError, so callers meet one kind of storage failure.
int64_t ToInt(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        throw StoreError("the database returned a value that is not an integer");
    }
}

class SqlDeviceRecords : public DeviceRecords {
public:
    explicit SqlDeviceRecords(SqlRunner& runner) : sql_(runner) { sql_.CreateTables(kSchema); }

    // False means the hash is already known, and then nothing has changed: the check comes before
    // the delete, so the player's earlier transfer survives. On success that earlier transfer is
    // dropped, leaving the player with just the new one.
    bool AddTransfer(const SaveTransfer& t) override {
        bool added = false;
        sql_.Write([&](SqlSession& s) {
            added = s.Run(kCodeKnown, {t.codeHash}).empty();
            if (!added) return;
            s.Run(kDropPlayersCodes, {t.playerId});
            s.Run(kAddTransfer, {t.codeHash, t.playerId, t.content, t.expiresAt});
        });
        return added;
    }

    TakenTransfer TakeTransfer(const std::string& codeHash, int64_t now, int64_t forgetUsedAt) override {
        TakenTransfer taken;
        sql_.Write([&](SqlSession& s) {
            // Clears the result on entry, so no outcome or content from an earlier run remains
            // should the function be run again.
            taken = {};
            SqlRows rows = s.Run(kTakeTransfer, {codeHash, now});
            if (!rows.empty()) {
                // Written in the same Write as the removal, so that the code goes from waiting to
                // used in one step.
                s.Run(kRememberUsed, {codeHash, forgetUsedAt});
                taken = {TakeOutcome::Taken, std::move(rows[0][0])};
            } else if (!s.Run(kWasUsed, {codeHash}).empty()) {
                taken.outcome = TakeOutcome::Used;
            } else if (!s.Run(kIsPresent, {codeHash}).empty()) {
                // The take refused this row though it is still there, so its time has passed. If
                // neither table has the hash, the outcome stays at the default of TakenTransfer.
                taken.outcome = TakeOutcome::Expired;
            }
        });
        return taken;
    }

    // The limit applies to each table separately, so a limit of 100 can remove up to 200 rows.
    // Transfers have their own cutoff: with expiredBefore earlier than now, an expired row stays a
    // while and TakeTransfer can still answer Expired.
    int RemoveOldTransfers(int64_t expiredBefore, int64_t now, int limit) override {
        size_t removed = 0;
        sql_.Write([&](SqlSession& s) {
            removed = s.Run(kRemoveExpired, {expiredBefore, int64_t{limit}}).size();
            removed += s.Run(kForgetUsed, {now, int64_t{limit}}).size();
        });
        return static_cast<int>(removed);
    }

    // Tries the insert first and reads the existing row only when that added nothing. If player A
    // recorded transaction T for product X, the same call again gives AlreadyRecorded, while
    // player B or another product with T gives Conflict. The first row, with its time, is left as
    // it was.
    PurchaseOutcome RecordPurchase(const std::string& playerId, const std::string& transactionId,
                                   const std::string& productId, int64_t now) override {
        PurchaseOutcome outcome = PurchaseOutcome::Conflict;
        sql_.Write([&](SqlSession& s) {
            if (!s.Run(kAddPurchase, {transactionId, playerId, productId, now}).empty()) {
                outcome = PurchaseOutcome::Recorded;
                return;
            }
            const SqlRows known = s.Run(kFindPurchase, {transactionId});
            const bool same = !known.empty() && known[0][0] == playerId && known[0][1] == productId;
            outcome = same ? PurchaseOutcome::AlreadyRecorded : PurchaseOutcome::Conflict;
        });
        return outcome;
    }

    std::vector<PurchaseRow> PurchasesOf(const std::string& playerId) override {
        std::vector<PurchaseRow> out;
        for (const auto& row : sql_.Read(kPlayersPurchases, {playerId})) out.push_back({row[0], row[1], ToInt(row[2])});
        return out;
    }

private:
    // Held by reference, so the runner must outlive this object.
    SqlRunner& sql_;
};

}  // namespace

std::unique_ptr<DeviceRecords> MakeDeviceRecords(SqlRunner& runner) { return std::make_unique<SqlDeviceRecords>(runner); }

// Returns a reference and so cannot answer with nothing; it throws instead.
DeviceRecords& Store::Devices() { throw StoreError("this store keeps no save transfers or purchases"); }

std::optional<BoardKey> Store::KnownKey(const std::string&, const std::string&) { return std::nullopt; }

}  // namespace bolubo::leaderboard

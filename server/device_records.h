#pragma once
// What players keep on the service besides their scores: saves on their way from one device to
// another (under the digest of a one-time code), and the purchases made in the game.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sql_runner.h"

namespace bolubo::leaderboard {

struct SaveTransfer {
    std::string codeHash;
    std::string playerId;
    std::string content;  // the save's key-value content as JSON, sealed with the code (transfer_code.h)
    int64_t expiresAt = 0;
};

enum class TakeOutcome { Taken, Unknown, Expired, Used };

struct TakenTransfer {
    TakeOutcome outcome = TakeOutcome::Unknown;
    std::string content;  // when taken
};

enum class PurchaseOutcome { Recorded, AlreadyRecorded, Conflict };

struct PurchaseRow {
    std::string transactionId;
    std::string productId;
    int64_t recordedAt = 0;
};

class DeviceRecords {
public:
    virtual ~DeviceRecords() = default;
    // Keeps the transfer, dropping the player's earlier codes; false, and nothing changed, when a
    // code with this digest is live or was used lately.
    virtual bool AddTransfer(const SaveTransfer& transfer) = 0;
    // Takes the content and deletes it in one transaction, so of two devices entering the same
    // code at once exactly one receives it. A used code is remembered until forgetUsedAt.
    virtual TakenTransfer TakeTransfer(const std::string& codeHash, int64_t now, int64_t forgetUsedAt) = 0;
    // Deletes at most `limit` transfers that expired by `expiredBefore` and used codes whose
    // memory ran out by `now`; returns how many rows went.
    virtual int RemoveOldTransfers(int64_t expiredBefore, int64_t now, int limit) = 0;

    // Idempotent by transaction id: the same purchase again is AlreadyRecorded; the id sent by
    // another player or for another product is a Conflict, and nothing changes.
    virtual PurchaseOutcome RecordPurchase(const std::string& playerId, const std::string& transactionId,
                                           const std::string& productId, int64_t now) = 0;
    virtual std::vector<PurchaseRow> PurchasesOf(const std::string& playerId) = 0;
};

// The records in the backend's database; makes their tables when missing.
std::unique_ptr<DeviceRecords> MakeDeviceRecords(SqlRunner& runner);

}  // namespace bolubo::leaderboard

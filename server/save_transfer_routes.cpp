// Moving a save between devices: one device gives its save's key-value content and gets a
// one-time code; another enters the code and receives the content, once.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "device_records.h"
#include "secure_random.h"
#include "service_call.h"
#include "transfer_code.h"

namespace bolubo::leaderboard {
namespace {

constexpr size_t kMaxSaveKeys = 1000;
constexpr size_t kMaxSaveKeyBytes = 256;
constexpr int64_t kRememberSeconds = 24 * 60 * 60;  // expired and used codes are told apart this long
constexpr int64_t kTransferPurgeIntervalSeconds = 10 * 60;
constexpr int kTransferPurgeBatch = 1000;
constexpr int kCodeAttempts = 8;

std::optional<HttpResponse> SaveProblem(const nlohmann::json& save) {
    if (save.size() > kMaxSaveKeys) return Error(400, "invalid_save", "a save has at most 1000 keys");
    for (const auto& item : save.items()) {
        // Sizes count bytes, not characters: a key of 256 bytes passes, one of 257 does not.
        if (item.key().empty() || item.key().size() > kMaxSaveKeyBytes)
            return Error(400, "invalid_save", "a save's keys are 1 to 256 bytes");
        if (!item.value().is_string()) return Error(400, "invalid_save", "a save's values are strings");
    }
    return std::nullopt;
}

struct TakeRefusal {
    TakeOutcome outcome;
    int status;
    const char* code;
    const char* message;
};

// ReceiveSave searches this by outcome and uses the hit without testing for a miss, so each
// outcome except Taken needs a row.
constexpr TakeRefusal kTakeRefusals[] = {
    {TakeOutcome::Unknown, 404, "wrong_transfer_code", "no save waits under that code"},
    {TakeOutcome::Expired, 410, "transfer_code_expired", "the code has expired; ask for a new one"},
    {TakeOutcome::Used, 409, "transfer_code_used", "the save under that code has been received already"},
};

}  // namespace

// The const body is read with [], which adds nothing, so "save" must be present by the time this
// runs.
HttpResponse Service::GiveSave(const Call& call) {
    const nlohmann::json& save = call.body["save"];
    if (auto problem = SaveProblem(save)) return *problem;
    const int64_t now = clock_.WallSeconds();
    PurgeTransfersNowAndThen(now);
    const std::string content = Dump(save);
    SaveTransfer transfer{{}, call.playerId, {}, now + config_.transferCodeLifetimeSeconds};
    // When AddTransfer returns false, a fresh code is tried. The hash and the sealed content both
    // depend on the code, so both are made again; the transfer record holds only the code's hash,
    // and the reply carries the code itself.
    for (int attempt = 0; attempt < kCodeAttempts; ++attempt) {
        const std::string code = NewTransferCode();
        transfer.codeHash = Sha256Hex(code);
        transfer.content = SealWithCode(code, content);
        if (store_.Devices().AddTransfer(transfer))
            return Reply({{"code", code}, {"expiresInSeconds", config_.transferCodeLifetimeSeconds}});
    }
    throw StoreError("no free transfer code");
}

HttpResponse Service::ReceiveSave(const Call& call) {
    // Every code entered costs a guess, whatever it turns out to be.
    int retryAfter = 1;
    // A limit of zero or less turns the limiter off. Guesses are counted by remote address, before
    // the code is looked at.
    if (config_.transferGuessesPerMinute > 0 && !transferGuesses_.Allow(call.request.remoteAddress, &retryAfter)) {
        HttpResponse r = Error(429, "too_many_guesses", "too many codes entered; wait before the next");
        r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
        return r;
    }
    const std::optional<std::string> code = NormalTransferCode(call.body["code"].get_ref<const std::string&>());
    if (!code) return Error(400, "invalid_transfer_code", "a transfer code is 10 letters and digits");
    const int64_t now = clock_.WallSeconds();
    PurgeTransfersNowAndThen(now);
    // The lookup is by hash, so it finds the row only if the normalised code has the same spelling
    // GiveSave hashed.
    TakenTransfer taken = store_.Devices().TakeTransfer(Sha256Hex(*code), now, now + kRememberSeconds);
    if (taken.outcome != TakeOutcome::Taken) {
        const auto* refusal = std::find_if(std::begin(kTakeRefusals), std::end(kTakeRefusals),
                                           [&](const TakeRefusal& r) { return r.outcome == taken.outcome; });
        return Error(refusal->status, refusal->code, refusal->message);
    }
    const std::optional<std::string> content = OpenWithCode(*code, taken.content);
    if (!content) throw StoreError("a stored save does not open with its code");
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next test.
    const nlohmann::json save = nlohmann::json::parse(*content, nullptr, false);
    if (!save.is_object()) throw StoreError("a stored save is not a JSON object");
    return Reply({{"save", save}});
}

// One bounded delete now and then, as for sessions: expired saves go a day after their expiry.
void Service::PurgeTransfersNowAndThen(int64_t now) {
    // The exchange lets one of several simultaneous callers through; the others find a changed
    // value and return. With the last purge at 1000, a call at 1599 returns and one at 1600
    // purges. The time moves before the delete, so a failed purge is tried again only after the
    // interval.
    int64_t last = lastTransferPurge_.load();
    if (now - last < kTransferPurgeIntervalSeconds || !lastTransferPurge_.compare_exchange_strong(last, now)) return;
    try {
        store_.Devices().RemoveOldTransfers(now - kRememberSeconds, now, kTransferPurgeBatch);
    } catch (const StoreError& e) {
        // A StoreError ends here, so the give or receive that happened to trigger the purge still
        // goes on.
        failures_.Note("transfer purge failed", std::string("removing old save transfers failed: ") + e.what());
    }
}

}  // namespace bolubo::leaderboard

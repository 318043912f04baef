/*
 * Checks a claimed score by having a separate worker process play the uploaded replay. Verify
 * first refuses replays that fail cheap checks on their decoded contents, then claims one of a
 * limited number of worker places, runs the worker under time, processor and memory limits, and
 * compares the summary it prints with the claim. The worker and the digest both get the replay
 * encoded anew, not the uploaded text. The count of running workers is the state that concurrent
 * calls share.
 */
#include "replay_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>

#include "secure_random.h"
#include "shell/round_recorder.h"
#include "shell/round_replay.h"

namespace bolubo::leaderboard {
namespace {

constexpr size_t kMaxSummaryBytes = 64 * 1024;
constexpr int kBusyRetrySeconds = 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

ReplayVerdict Refused(int status, std::string code, std::string message) {
    ReplayVerdict v;
    v.status = status;
    v.code = std::move(code);
    v.message = std::move(message);
    return v;
}

// The shipped game: the settings a player cannot change.
bool ShippedSettings(const RoundReplay& r) {
    return r.throwType == THROW_TYPE::TWO && r.inputType == INPUT_TYPE::TAP && r.width == 9 && r.ads;
}

// Both flags stay false when the worker could not be started or left with a nonzero status, such
// as the 127 that follows a failed exec.
struct WorkerRun {
    bool finished = false;  // exited on its own, with status 0
    bool killed = false;    // stopped at a limit
    std::string out;
};

// Fork and exec the worker with its limits; feed it the replay and read its summary, all
// before the deadline.
WorkerRun RunWorker(const ReplayVerifierOptions& o, const std::string& input) {
    WorkerRun run;
    int in[2], out[2];
    // Close-on-exec drops the original pipe ends in the worker, while the dup2 copies on 0 and 1
    // stay open. If the worker kept a write end of its own input, it would never see that input
    // end.
    if (::pipe2(in, O_CLOEXEC) != 0) return run;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return run;
    }
    const rlim_t cpu = static_cast<rlim_t>(o.cpuSeconds);
    const rlim_t memory = static_cast<rlim_t>(o.memoryBytes);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        ::setpgid(0, 0);
        // The soft limit sends SIGXCPU; a worker that survives it is killed one second of
        // processor time later.
        const rlimit cpuLimit{cpu, cpu + 1};
        ::setrlimit(RLIMIT_CPU, &cpuLimit);
        // AddressSanitizer reserves a huge range of address space, so a sanitized build could not
        // run under this limit. A memory limit of 0 also leaves it off.
        if (!kAddressSanitized && memory > 0) {
            const rlimit memoryLimit{memory, memory};
            ::setrlimit(RLIMIT_AS, &memoryLimit);
        }
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, 2);
        char* const argv[] = {const_cast<char*>(o.workerPath.c_str()), nullptr};
        ::execv(o.workerPath.c_str(), argv);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return run;
    }
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    // One deadline covers both feeding the worker and reading from it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.wallSeconds);
    size_t written = 0;
    int writeFd = in[1], readFd = out[0];
    bool overflow = false;
    // Reading and writing take turns through poll, because a worker blocked on a full output pipe
    // would stop reading its input. The loop ends when the output closes, the deadline passes,
    // poll fails or the output grows too long.
    while (readFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2];
        nfds_t n = 0;
        fds[n++] = {readFd, POLLIN, 0};
        if (writeFd >= 0) fds[n++] = {writeFd, POLLOUT, 0};
        // Sleeps for at most a second at a time, then works out the time left again.
        const int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (writeFd >= 0 && n == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::write(writeFd, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            // Any other write error gives up on the input, but what the worker prints is still
            // read.
            if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
            if (written >= input.size()) {
                ::close(writeFd);
                // Closing the pipe is what tells the worker its input is complete; -1 then keeps
                // the descriptor out of the next poll.
                writeFd = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buf[4096];
            const ssize_t r = ::read(readFd, buf, sizeof buf);
            if (r > 0) {
                run.out.append(buf, static_cast<size_t>(r));
                // The check follows the append, so the text held can pass the limit by at most one
                // buffer of 4096 bytes.
                if (run.out.size() > kMaxSummaryBytes) {
                    overflow = true;
                    break;
                }
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::close(readFd);
                readFd = -1;
            }
        }
    }
    if (writeFd >= 0) ::close(writeFd);
    // An output still open here means the loop was left early, at a limit or on a poll error.
    const bool stillRunning = readFd >= 0 || overflow;
    if (readFd >= 0) ::close(readFd);
    // The negative id reaches the whole process group the child made with setpgid, including
    // processes the worker started in it.
    if (stillRunning) ::kill(-pid, SIGKILL);
    int status = 0;
    // Reaps the child so that no zombie is left, trying again when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by signal counts as killed as well, since that is how the processor limit ends a
    // worker.
    run.killed = stillRunning || WIFSIGNALED(status);
    run.finished = !run.killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace

std::string ReplayDigest(const std::string& text) { return Sha256Hex(text); }

// Returns nothing when the replay may go on to a worker, and only then fills canonical; otherwise
// returns the refusal. A maxFrames of 0 means the recorder's own limit.
std::optional<ReplayVerdict> PrecheckReplay(const std::string& text, size_t maxFrames, std::string& canonical) {
    if (maxFrames == 0) maxFrames = kMaxRoundFrames;
    std::string error;
    // The header's frame count is read before any frame, so an overlong replay costs nothing.
    const std::optional<RoundReplay> r = DecodeRoundReplay(text, maxFrames, error);
    if (!r) {
        // This relies on the wording of the decoder's error: if "more than" left that text, an
        // overlong replay would be answered with 400 instead of 413.
        if (error.find("more than") != std::string::npos) return Refused(413, "replay_too_long", error);
        return Refused(400, "invalid_replay", error);
    }
    if (r->simulation != kSimulationVersion)
        return Refused(422, "wrong_simulation_version",
                       "the replay was played by simulation version " + std::to_string(r->simulation) +
                           "; this service plays version " + std::to_string(kSimulationVersion));
    // Levels count from 0 here, so 0 is what the message calls level 1.
    if (r->level != 0 || r->score != 0)
        return Refused(422, "not_a_fresh_round", "the round did not start at score attack level 1 with no score");
    if (!ShippedSettings(*r))
        return Refused(422, "not_shipped_settings", "the round was played with throw, input, width or ads changed");
    canonical = EncodeRoundReplay(*r);
    return std::nullopt;
}

ReplayVerdict JudgeSummary(const std::string& summaryLine, int64_t claimedScore) {
    // Takes the text from the start of the line holding the last brace, so earlier output is
    // ignored. In "log" followed by a line {"score":5,"state":"OVER"}, the brace is at 4 and the
    // line break at 3, so parsing starts at 4. With no line break before it, rfind gives npos, and
    // adding 1 wraps to 0, the start of the text.
    const size_t start = summaryLine.rfind('{');
    const auto j = nlohmann::json::parse(start == std::string::npos ? std::string() : summaryLine.substr(summaryLine.rfind('\n', start) + 1),
                                         nullptr, false);
    // With exceptions off, bad or empty text parses to a discarded value. The order matters: a
    // field is looked up only after contains has found it.
    if (j.is_discarded() || !j.is_object() || !j.contains("score") || !j["score"].is_number_integer() || !j.contains("state"))
        return Refused(422, "replay_not_verified", "the replay could not be played to its end");
    if (!j["state"].is_string() || j["state"].get<std::string>() != "OVER")
        return Refused(422, "not_game_over", "the replay does not end in game over");
    const int64_t reached = j["score"].get<int64_t>();
    if (reached != claimedScore)
        return Refused(422, "score_mismatch", "the replay reaches " + std::to_string(reached) + ", not the score sent");
    // The digest is still empty here; Verify fills it in, since this function never sees the
    // replay.
    ReplayVerdict v;
    v.accepted = true;
    return v;
}

struct ReplayVerifier::State {
    ReplayVerifierOptions options;
    std::atomic<int> running{0};
};

ReplayVerifier::ReplayVerifier(ReplayVerifierOptions options) : s_(std::make_unique<State>()) {
    s_->options = std::move(options);
    if (s_->options.maxFrames == 0) s_->options.maxFrames = kMaxRoundFrames;
}

ReplayVerifier::~ReplayVerifier() = default;

ReplayVerdict ReplayVerifier::Verify(const std::string& replay, int64_t claimedScore) {
    try {
        std::string canonical;
        if (auto refused = PrecheckReplay(replay, s_->options.maxFrames, canonical)) return *refused;
        // fetch_add returns the count before this call. With 2 workers, a third call gets 2, takes
        // its own count back and is refused at once instead of queueing.
        if (s_->running.fetch_add(1) >= s_->options.workers) {
            s_->running.fetch_sub(1);
            ReplayVerdict busy = Refused(503, "verifier_busy", "every replay checker is busy; try again shortly");
            busy.retryAfterSeconds = kBusyRetrySeconds;
            return busy;
        }
        const WorkerRun run = RunWorker(s_->options, canonical);
        s_->running.fetch_sub(1);
        if (!run.finished)
            return Refused(422, "replay_not_verified", run.killed ? "the replay was stopped at the checker's limits"
                                                                  : "the replay could not be played");
        ReplayVerdict verdict = JudgeSummary(run.out, claimedScore);
        // Taken over the re-encoded replay, so differences in the uploaded text that decoding
        // drops do not give a new digest.
        if (verdict.accepted) verdict.digest = ReplayDigest(canonical);
        return verdict;
    } catch (const std::exception& e) {
        // A standard exception from the checks or the worker run ends as a refusal, not as an
        // error thrown at the caller.
        return Refused(422, "replay_not_verified", std::string("the replay could not be checked: ") + e.what());
    }
}

}  // namespace bolubo::leaderboard

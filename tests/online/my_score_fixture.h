#pragma once
// The score screen against real services: a leaderboard service on a free loopback port over a
// fresh SQLite file, a scripted HTTP server that misbehaves, and a headless game booted into
// "05_MyScore" whose frames run in real time so that answers from other threads can arrive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "http_frontend.h"
#include "leaderboard_service.h"
#include "online/my_score_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/leaderboard.h"
#include "store.h"
#include "support/scratch_dir.h"

namespace myscore_test {

namespace lb = bolubo::leaderboard;

// A frame that takes longer waited for the network: a frozen game. Below the client's 3 s
// connect timeout that a blocking call would wait for, and far above a frame on a busy
// two-core machine. The sanitizer build, many times slower, only looks for memory errors here.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds kFrameBudget{20000};
#else
inline constexpr std::chrono::milliseconds kFrameBudget{1500};
#endif

using test_support::ScratchDir;

// The real service, served from a thread of this process.
class LoopbackLeaderboard {
public:
    LoopbackLeaderboard();
    ~LoopbackLeaderboard();
    LoopbackLeaderboard(const LoopbackLeaderboard&) = delete;
    LoopbackLeaderboard& operator=(const LoopbackLeaderboard&) = delete;

    bool running() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A player made through the request handler from another address; returns the player id.
    std::string AddPlayer(const std::string& customId, const std::string& name, int score);
    // Whether an account with this custom id exists, and its player id.
    std::optional<std::string> PlayerOf(const std::string& customId);
    // The first 200 rows of the "Score" board, read from the store.
    std::vector<lb::BoardRow> Board();

private:
    lb::HttpResponse Call(const std::string& path, const std::string& body, const std::string& ticket = {});

    ScratchDir dir_;
    lb::SystemClock clock_;
    std::unique_ptr<lb::Store> store_;
    std::unique_ptr<lb::Service> service_;
    std::unique_ptr<lb::HttpFrontend> frontend_;
    std::thread serving_;
    int port_ = 0;
};

// A server that answers each request by a script: bytes, silence until it stops, or a close.
class ScriptedHttpServer {
public:
    struct Action {
        enum class Kind { Answer, Hang, Close } kind = Kind::Close;
        std::string bytes;
    };
    using Script = std::function<Action(const std::string& path)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> paths() const;  // the requests seen, in order

    static Action Json(const std::string& body, int status = 200);
    static Action Raw(std::string bytes) { return {Action::Kind::Answer, std::move(bytes)}; }
    static Action Hang() { return {Action::Kind::Hang, {}}; }
    // A port on which nothing listens.
    static int DeadPort();

private:
    void Accept();
    void Serve(int fd);

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

class MyScoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots the game into the score screen (a fresh run: the save store is read from its file).
    void Visit();
    // Ends the run, as quitting the game does.
    void Leave();
    // Frames in real time until the condition holds or the wall-clock time is up.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void RunFrames(int frames);
    // A tap on the named shown element, then a few frames.
    void TapOn(const std::string& name);
    void TapOn(engine::GameObject* object);

    bolubo::MyScoreManager* Manager() const;
    // The open dialog's text, or empty when none is open.
    std::string DialogMessage() const;
    engine::GameObject* DialogOkButton() const;
    bool Shown(const std::string& name) const;
    std::string ActiveScene() const;
    bool ListShown() const;  // the list after login: send and return buttons up

    // Logs in, lists, sends the score under the name and waits for the announcement.
    std::string SendScore(const std::string& name);

    engine::headless::Backend backend;
    ScratchDir files;
    std::chrono::duration<double> longestFrame{0};
};

}  // namespace myscore_test

/*
 * Runs the game's score screen against servers living in the same process and steps it frame by
 * frame. One half plays the far side: the actual leaderboard service on a loopback port, or a raw
 * socket server that does with each request what a test's script says. The other half boots the
 * game, taps its buttons and reads its dialogs. The servers work on their own threads, so RunUntil
 * lets wall-clock time pass between frames, while RunFrames just counts frames. Both feed
 * longestFrame, from which a test can tell that a frame was held up.
 */
#include "online/my_score_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "online/leaderboard_connection.h"
#include "platform/assets/catalogue.h"
#include "platform/internal/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_scenes.h"
#include "support/accepting_verifier.h"
#include "support/game_reset.h"
#include "support/kept_round.h"

namespace myscore_test {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// ---- the real service

LoopbackLeaderboard::LoopbackLeaderboard() {
    // The store is handed to the service and the service to the frontend, so they are built in
    // this order. The members are declared in the same order, so destruction runs backwards.
    store_ = lb::OpenStore((dir_.path() / "leaderboard.sqlite").string(), 4);
    lb::ServiceConfig config;
    config.rateLimitPerSecond = 0;  // the fixture fills boards faster than a player could
    config.acceptUnverified = true;  // AddPlayer fills the board without rounds
    config.verifyReplay = test_support::AcceptingVerifier();
    service_ = std::make_unique<lb::Service>(*store_, config, clock_);
    lb::FrontendOptions options;
    options.threads = 4;
    frontend_ = std::make_unique<lb::HttpFrontend>(*service_, options);
    // Port 0 lets the system pick a free port. Binding happens before the thread starts, so url()
    // is usable as soon as the constructor returns.
    port_ = frontend_->Bind("127.0.0.1", 0);
    serving_ = std::thread([this] { frontend_->Serve(); });
}

// Stop has to come first, or the join would wait for a Serve that keeps running. The join must be
// done before the members go: the thread uses frontend_, and destroying a joinable std::thread
// ends the process.
LoopbackLeaderboard::~LoopbackLeaderboard() {
    frontend_->Stop();
    if (serving_.joinable()) serving_.join();
}

// Hands the request straight to the service, past the socket and the frontend. An empty ticket
// leaves out the Authorization header, as the login calls need.
lb::HttpResponse LoopbackLeaderboard::Call(const std::string& path, const std::string& body, const std::string& ticket) {
    lb::HttpRequest r;
    r.method = "POST";
    r.path = path;
    r.body = body;
    r.remoteAddress = "10.1.2.3";
    r.headers.emplace_back("Content-Type", "application/json");
    if (!ticket.empty()) r.headers.emplace_back("Authorization", "Bearer " + ticket);
    return service_->Handle(r);
}

// The service takes custom ids of 16 bytes or more; short names from the tests are padded.
static std::string AsCustomId(const std::string& id) { return id.size() >= 16 ? id : id + "-padded-to-sixteen"; }

// The login creates the account and yields the ticket that the other two calls carry. EXPECT_EQ
// records a refusal and goes on, so a login reply without a ticket then throws from at().
std::string LoopbackLeaderboard::AddPlayer(const std::string& customId, const std::string& name, int score) {
    const lb::HttpResponse login = Call(
        "/v1/login", json{{"titleId", "BOLUBO"}, {"customId", AsCustomId(customId)}, {"createAccount", true}}.dump());
    EXPECT_EQ(login.status, 200) << login.body;
    const json account = json::parse(login.body);
    const std::string ticket = account.at("sessionTicket");
    EXPECT_EQ(Call("/v1/display-name", json{{"titleId", "BOLUBO"}, {"displayName", name}}.dump(), ticket).status, 200);
    // The extra braces make the statistics an array of one object: a score of 120 gives
    // "statistics":[{"name":"Score","value":120}].
    const json update = {{"titleId", "BOLUBO"}, {"statistics", {{{"name", "Score"}, {"value", score}}}}};
    EXPECT_EQ(Call("/v1/statistics", update.dump(), ticket).status, 200);
    return account.at("playerId");
}

// Logs in with createAccount false, so that asking does not itself make the account. Short ids are
// padded just as in AddPlayer and therefore match; a 32-character id from the game goes through
// unchanged. A status other than 200 counts as no account.
std::optional<std::string> LoopbackLeaderboard::PlayerOf(const std::string& customId) {
    const lb::HttpResponse login = Call(
        "/v1/login", json{{"titleId", "BOLUBO"}, {"customId", AsCustomId(customId)}, {"createAccount", false}}.dump());
    if (login.status != 200) return std::nullopt;
    return json::parse(login.body).at("playerId").get<std::string>();
}

std::vector<lb::BoardRow> LoopbackLeaderboard::Board() { return store_->FetchBoard("Score", 0, 200); }

// ---- the scripted server

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system picks the port at bind, which does not write it back into the address;
    // getsockname reads it.
    a.sin_port = 0;
    socklen_t length = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        // No thread is started on this path and port_ stays 0; the destructor copes because it
        // tests joinable() and the descriptor.
        ADD_FAILURE() << "the scripted server cannot listen";
        return;
    }
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

// The acceptor is joined first because it alone adds to workers_; after that the loop can walk the
// vector without a lock. Workers see the flag at their next poll or sleep, so even a hanging one
// ends within milliseconds. Whatever the script refers to must live until this returns.
ScriptedHttpServer::~ScriptedHttpServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : workers_) t.join();
    if (listener_ >= 0) close(listener_);
}

std::vector<std::string> ScriptedHttpServer::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

// The length is counted in bytes and Connection: close matches Serve, which closes after one
// answer. Json("{}", 503) starts with "HTTP/1.1 503 X" and announces 2 bytes.
ScriptedHttpServer::Action ScriptedHttpServer::Json(const std::string& body, int status) {
    return Raw("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

// Binding makes the system choose a free port; there is no listen, and the socket is closed again,
// so a connection there is refused as long as nobody else takes the port.
int ScriptedHttpServer::DeadPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

void ScriptedHttpServer::Accept() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // Waits 20 ms at a time instead of blocking in accept, so that stopping_ is noticed.
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        // One thread per connection, so a request that hangs does not keep later ones from being
        // answered.
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

// Serves a single request and then closes the connection. The script is called on this worker's
// thread and outside the lock, so calls for different connections can overlap.
void ScriptedHttpServer::Serve(int fd) {
    // The request head, then as much body as it announces.
    std::string request;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char buffer[4096];
    while (!stopping_) {
        // The 4 is the blank line's "\r\n\r\n". With the head ending at offset 100 and 20 bytes of
        // body announced, reading stops at 124 bytes.
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + wanted) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        // Searches all that has arrived, not just the new piece, since the blank line may be split
        // between two reads.
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            std::string head = request.substr(0, headEnd);
            // Header names may come in any case. The cast to unsigned char is needed because
            // tolower is undefined for negative values.
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // 15 is the length of "content-length:", and strtoul skips the space after it. Without
            // this header wanted stays 0 and the request ends with its head.
            if (size_t at = head.find("content-length:"); at != std::string::npos)
                wanted = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        }
    }
    // In "POST /v1/login HTTP/1.1" the spaces are at 4 and 14, so 9 characters from offset 5 give
    // "/v1/login". If either space is lacking the path is empty.
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    const std::string path =
        pathEnd == std::string::npos ? std::string() : request.substr(pathStart + 1, pathEnd - pathStart - 1);
    {
        // Noted before the script acts, so paths() also shows a request that is left hanging.
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }
    const Action action = script_(path);
    // Close has no branch of its own: it drops through to close(fd) with nothing sent. Hang keeps
    // the connection open until the server stops.
    if (action.kind == Action::Kind::Answer) {
        // The client may have given up already; MSG_NOSIGNAL turns that into an error return
        // instead of a SIGPIPE that would kill the test process.
        send(fd, action.bytes.data(), action.bytes.size(), MSG_NOSIGNAL);
    } else if (action.kind == Action::Kind::Hang) {
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fd);
}

// ---- the game

void MyScoreTest::SetUp() {
    engine::Runtime::Shutdown();
    test_support::ResetGameStatics();
    bolubo::MyScoreManager::SetIdRandomSource(nullptr);
    ASSERT_FALSE(files.path().empty());
    bolubo::GameData::Settings().filesDir = files.path().string();
}

void MyScoreTest::TearDown() {
    engine::Runtime::Shutdown();
    bolubo::LeaderboardConnection::ResetStatics();
    bolubo::MyScoreManager::SetIdRandomSource(nullptr);
    test_support::ResetGameStatics();
}

void MyScoreTest::Visit() {
    Leave();
    engine::assets::RegisterCatalogue();
    bolubo::RegisterShellScenes();
    // The round that set the high score was kept at its game over (the score screen may raise
    // the stored high score to that round's score).
    test_support::KeepRoundFor(std::max(bolubo::SaveData::GetInt(bolubo::SaveKey::HighScore),
                                        bolubo::GameData::User().scoreData.Score()));
    engine::Runtime::Boot(bolubo::GameData::Scene_Score);
    // Stepped directly on the backend, so the first frames after booting do not count in
    // longestFrame.
    backend.Steps(2);
}

void MyScoreTest::Leave() {
    engine::Runtime::Shutdown();
    bolubo::SaveData::ResetStatics();
}

// A condition that already holds runs no frame. The deadline is looked at only between frames, so
// a blocked frame can overrun it; longestFrame then shows by how much.
bool MyScoreTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        const auto before = Clock::now();
        backend.Steps(1);  // the pointer script's next frame
        longestFrame = std::max<std::chrono::duration<double>>(longestFrame, Clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// There is no pause between these frames, so they suit taps and animations; an answer from a
// server thread needs RunUntil.
void MyScoreTest::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        const auto before = Clock::now();
        backend.Steps(1);  // the pointer script's next frame
        longestFrame = std::max<std::chrono::duration<double>>(longestFrame, Clock::now() - before);
    }
}

void MyScoreTest::TapOn(engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto* rect = object->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The tap is scripted and played by the frames that follow, so it has not happened yet without
    // them.
    backend.pointer().Tap(rect->ScreenCenter());
    RunFrames(3);
}

void MyScoreTest::TapOn(const std::string& name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    ASSERT_NE(g, nullptr) << "nothing shown is named " << name;
    TapOn(g);
}

bolubo::MyScoreManager* MyScoreTest::Manager() const { return bolubo::MyScoreManager::TryInstance(); }

namespace {

// Passes over boxes that are closing or about to be destroyed, so a dialog just dismissed is not
// taken for a new one.
bolubo::MessageBoxManager* OpenDialog() {
    for (engine::GameObject* g : engine::Runtime::AllObjects())
        if (auto* box = g->GetComponent<bolubo::MessageBoxManager>(); box && !g->destroyPending() && !box->IsClosing())
            return box;
    return nullptr;
}

}  // namespace

std::string MyScoreTest::DialogMessage() const {
    bolubo::MessageBoxManager* box = OpenDialog();
    return box ? box->Message() : std::string();
}

// Null when no dialog is open, which TapOn reports as a test failure.
engine::GameObject* MyScoreTest::DialogOkButton() const {
    bolubo::MessageBoxManager* box = OpenDialog();
    return box ? box->okButton.get() : nullptr;
}

bool MyScoreTest::Shown(const std::string& name) const {
    engine::GameObject* g = engine::GameObject::Find(name);
    return g && g->activeInHierarchy();
}

std::string MyScoreTest::ActiveScene() const {
    const engine::Scene* s = engine::SceneManager::activeScene();
    return s ? s->name() : "";
}

bool MyScoreTest::ListShown() const { return Shown("SendScoreButton") && Shown("ReturnButton"); }

// A step that fails returns a text in brackets instead of asserting, so the caller's comparison
// with the expected announcement shows where it stopped. Any dialog ends the last wait, an error
// one included.
std::string MyScoreTest::SendScore(const std::string& name) {
    using namespace std::chrono_literals;
    if (!RunUntil([&] { return ListShown(); }, 10s)) return "(no list: " + DialogMessage() + ")";
    TapOn("SendScoreButton");
    engine::GameObject* field = engine::GameObject::Find("NameField");
    if (!field) return "(no name field)";
    field->GetComponent<engine::InputField>()->text = name;
    TapOn("InputNameOKButton");
    if (!RunUntil([&] { return !DialogMessage().empty(); }, 10s)) return "(no announcement)";
    return DialogMessage();
}

}  // namespace myscore_test

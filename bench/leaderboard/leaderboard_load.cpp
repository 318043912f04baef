// Load on a running bolubo-leaderboard: many keep-alive connections driven from one thread by
// one event loop (as redis-benchmark drives Redis), each sending its next request when the last
// one is answered (top-100 fetches, or score updates that each raise a player's best so every
// one is a real write), and the rate and latency percentiles of what was answered.
//   bolubo_bench_leaderboard --url http://127.0.0.1:8765 --mode fetch --connections 64 --seconds 10
// Prints one line of key=value pairs; the server must run without its per-address rate limit.
#include <utility>  // before Asio, which uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string url = "http://127.0.0.1:8765";
    std::string mode = "fetch";
    std::string titleId = "BOLUBO";
    int connections = 64;
    int players = 1000;
    double seconds = 10;
    double warmup = 1;
};

struct Player {
    std::string ticket;
    int64_t score = 0;
};

std::string Post(const std::string& path, const std::string& ticket, const std::string& body) {
    std::string r = "POST " + path + " HTTP/1.1\r\nHost: leaderboard\r\nContent-Type: application/json\r\n";
    if (!ticket.empty()) r += "Authorization: Bearer " + ticket + "\r\n";
    return r + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One keep-alive connection: `next` gives the request to send (nothing: this connection is
// done), `answered` takes the answer's status and body and says whether it was a success.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Next = std::function<std::optional<std::string>()>;
    using Answered = std::function<void(int status, const std::string& body, Clock::time_point sentAt)>;

    Connection(asio::io_context& io, tcp::endpoint at, Next next, Answered answered)
        : socket_(io), at_(at), next_(std::move(next)), answered_(std::move(answered)) {
        buffer_.reserve(64 * 1024);  // a whole top-100 answer in one read
    }

    void Start() {
        socket_.async_connect(at_, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Broken();
            self->failures_ = 0;
            self->socket_.set_option(tcp::no_delay(true));
            self->Send();
        });
    }

private:
    void Send() {
        std::optional<std::string> request = next_();
        if (!request) return;
        request_ = std::move(*request);
        sentAt_ = Clock::now();
        asio::async_write(socket_, asio::buffer(request_), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Broken();
            self->Receive();
        });
    }
    void Receive() {
        response_ = {};
        http::async_read(socket_, buffer_, response_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Broken();
            self->answered_(static_cast<int>(self->response_.result_int()), self->response_.body(), self->sentAt_);
            if (!self->response_.keep_alive()) return self->Reconnect();
            self->Send();
        });
    }
    // A lost connection counts as a failed request and is made again, unless the service is
    // plainly gone.
    void Broken() {
        answered_(0, {}, sentAt_);
        if (++failures_ < 20) Reconnect();
    }
    void Reconnect() {
        beast::error_code ignored;
        socket_.close(ignored);
        buffer_.clear();
        Start();
    }

    tcp::socket socket_;
    tcp::endpoint at_;
    Next next_;
    Answered answered_;
    beast::flat_buffer buffer_;
    http::response<http::string_body> response_;
    std::string request_;
    Clock::time_point sentAt_;
    int failures_ = 0;  // in a row
};

tcp::endpoint Endpoint(const std::string& url) {
    static const std::regex form(R"(http://([0-9.]+):([0-9]+)/?)");
    std::smatch m;
    if (!std::regex_match(url, m, form)) throw std::runtime_error("the url must be http://IPV4:PORT");
    return {asio::ip::make_address_v4(m[1].str()), static_cast<unsigned short>(std::stoi(m[2].str()))};
}

// Accounts with a name and a starting score, so the board has a full top 100; each connection
// makes every connections-th player, login, name and score one after the other.
bool MakePlayers(const Options& o, tcp::endpoint at, std::vector<Player>& players, const std::string& run) {
    asio::io_context io;
    bool ok = true;
    for (int c = 0; c < o.connections; ++c) {
        auto state = std::make_shared<std::pair<size_t, int>>(static_cast<size_t>(c), 0);  // player, step
        auto next = [&, state]() -> std::optional<std::string> {
            auto& [i, step] = *state;
            if (!ok || i >= players.size()) return std::nullopt;
            Player& p = players[i];
            if (step == 0) {
                const json login = {{"titleId", o.titleId}, {"customId", "bench-player-" + run + "-" + std::to_string(i)},
                                    {"createAccount", true}};
                return Post("/v1/login", "", login.dump());
            }
            if (step == 1) {
                // Names differ between runs too: no two players may hold look-alike names.
                const json name = {{"titleId", o.titleId}, {"displayName", "B" + run.substr(0, 8) + "-" + std::to_string(i)}};
                return Post("/v1/display-name", p.ticket, name.dump());
            }
            p.score = 1000 + static_cast<int64_t>(i) * 7;
            const json score = {{"titleId", o.titleId}, {"statistics", {{{"name", "Score"}, {"value", p.score}}}}};
            return Post("/v1/statistics", p.ticket, score.dump());
        };
        auto answered = [&, state](int status, const std::string& body, Clock::time_point) {
            auto& [i, step] = *state;
            if (status != 200) {
                ok = false;
                return;
            }
            if (step == 0) {
                const json answer = json::parse(body, nullptr, false);
                if (!answer.is_object() || !answer.contains("sessionTicket") || !answer["sessionTicket"].is_string()) {
                    ok = false;
                    return;
                }
                players[i].ticket = answer["sessionTicket"];
            }
            if (++step == 3) {
                step = 0;
                i += static_cast<size_t>(o.connections);
            }
        };
        std::make_shared<Connection>(io, at, next, answered)->Start();
    }
    io.run();
    return ok;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Load on the leaderboard service"};
    app.add_option("--url", o.url, "the service, http://IPV4:PORT");
    app.add_option("--mode", o.mode, "fetch (top 100) or update (score)")->check(CLI::IsMember({"fetch", "update"}));
    app.add_option("--title-id", o.titleId, "the service's title id");
    app.add_option("--connections", o.connections, "connections sending at once")->check(CLI::Range(1, 1024));
    app.add_option("--players", o.players, "accounts made before the run")->check(CLI::Range(100, 1000000));
    app.add_option("--seconds", o.seconds, "seconds measured")->check(CLI::Range(0.5, 3600.0));
    app.add_option("--warmup", o.warmup, "seconds sent before measuring")->check(CLI::Range(0.0, 600.0));
    CLI11_PARSE(app, argc, argv);
    if (o.players < o.connections) o.players = o.connections;

    tcp::endpoint at;
    try {
        at = Endpoint(o.url);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::vector<Player> players(static_cast<size_t>(o.players));
    const std::string run = std::to_string(std::random_device{}());
    if (!MakePlayers(o, at, players, run)) {
        std::fprintf(stderr, "could not make the players at %s (is the rate limit off?)\n", o.url.c_str());
        return 1;
    }

    const auto measureFrom = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmup));
    const auto until = measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    const std::string fetchBody =
        json{{"titleId", o.titleId}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 100}}.dump();
    std::vector<double> latenciesMs;
    long errors = 0;
    asio::io_context io;
    for (int c = 0; c < o.connections; ++c) {
        // Each connection updates only its own players, so no two race for one row.
        auto next = std::make_shared<size_t>(static_cast<size_t>(c));
        auto request = [&, next]() -> std::optional<std::string> {
            if (Clock::now() >= until) return std::nullopt;
            Player& p = players[*next];
            *next += static_cast<size_t>(o.connections);
            if (*next >= players.size()) *next %= static_cast<size_t>(o.connections);
            if (o.mode == "fetch") return Post("/v1/leaderboard", p.ticket, fetchBody);
            ++p.score;  // a new best every time: every update writes
            const json body = {{"titleId", o.titleId}, {"statistics", {{{"name", "Score"}, {"value", p.score}}}}};
            return Post("/v1/statistics", p.ticket, body.dump());
        };
        auto answered = [&](int status, const std::string& body, Clock::time_point sentAt) {
            if (sentAt < measureFrom) return;
            // A fetch answered with anything but a page of the board is no success.
            if (status != 200 || (o.mode == "fetch" && body.rfind("{\"entries\":[{", 0) != 0)) {
                ++errors;
                return;
            }
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
        };
        std::make_shared<Connection>(io, at, request, answered)->Start();
    }
    io.run();

    std::sort(latenciesMs.begin(), latenciesMs.end());
    std::printf("mode=%s connections=%d requests=%zu errors=%ld per_second=%.0f p50_ms=%.2f p99_ms=%.2f\n", o.mode.c_str(),
                o.connections, latenciesMs.size(), errors, static_cast<double>(latenciesMs.size()) / o.seconds,
                Percentile(latenciesMs, 0.50), Percentile(latenciesMs, 0.99));
    return errors == 0 ? 0 : 3;
}

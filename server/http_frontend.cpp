/*
 * Accepts TCP connections, reads HTTP/1.1 requests under deadlines and size limits, and writes
 * back the service's answers. The acceptor lives on the first event loop and deals connections out
 * to the loops in turn; each admitted connection becomes a Session that stays on its loop and runs
 * one asynchronous step at a time. A complete request is first offered to the service on the loop
 * itself, then handed to the worker pool if that yields nothing, and its answer is posted back to
 * the loop. Bind must come before Serve, which blocks until Stop and then waits a bounded time for
 * requests in flight.
 */
#include "http_frontend.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "client_address.h"
#include "cors_policy.h"
#include "throttled_log.h"
#include "worker_pool.h"

namespace bolubo::leaderboard {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// Lets the options hold fractions: 0.5 becomes 500 ms in the clock's own ticks, where
// std::chrono::seconds would need a whole number.
SteadyClock::duration Seconds(double s) {
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s));
}

// Holds bare pointers, so code and message must outlive the refusal; the ones made here are string
// literals.
struct Refusal {
    int status;
    const char* code;
    const char* message;
};

// What the parser's complaints mean for the client. Two differing Content-Length headers, or
// Transfer-Encoding beside Content-Length, leave the body's end open to two readings (a proxy
// in front may take the other one), so they are refused rather than guessed.
Refusal RefusalFor(const beast::error_code& ec) {
    // The buffer can also fill up before the parser's own header limit is reached; to the client
    // both mean the same thing.
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return {431, "headers_too_large", "the request headers are too large"};
    if (ec == http::error::body_limit) return {413, "body_too_large", "the request body is too large"};
    if (ec == http::error::bad_content_length || ec == http::error::bad_transfer_encoding)
        return {400, "bad_request", "the request's length is given more than one way"};
    return {400, "bad_request", "the request is not valid HTTP/1.1"};
}

// end_of_stream and partial_message belong to the HTTP error category too, but they mean that the
// peer stopped sending, so there is nobody to send a refusal to. Socket errors have another
// category and fail the first test.
bool IsHttpError(const beast::error_code& ec) {
    return ec.category() == beast::error_code(http::error::end_of_stream).category() && ec != http::error::end_of_stream &&
           ec != http::error::partial_message;
}

// Nothing is escaped here, so code and message must not contain quotes, backslashes or control
// characters.
std::string ErrorBody(const Refusal& r) {
    return std::string("{\"error\":{\"code\":\"") + r.code + "\",\"message\":\"" + r.message + "\"}}";
}

}  // namespace

// State shared by the sessions, the loops and Serve. The order of the members matters: destroying
// the loops can destroy sessions still held by pending handlers, and these call Release, so the
// mutex and the counts are declared before the loops and outlive them. The acceptor and the timer
// come after the loops they run on, and so go first.
struct HttpFrontend::Impl {
    Service& service;
    // Declared before cors and refusals, which are initialised from it.
    const FrontendOptions options;
    const CorsPolicy cors;
    SystemClock clock;
    ThrottledLog refusals;

    // Guards perAddress and connections: Admit runs on the first loop, while Release runs on
    // whichever thread drops a session's last reference.
    std::mutex connectionsMutex;
    std::unordered_map<std::string, int> perAddress;
    int connections = 0;
    // Requests dispatched or refused whose answer is not yet written. Dispatch and Refuse add one,
    // the write's completion in Respond takes it off, and Serve waits for zero when stopping.
    std::atomic<int> inFlight{0};
    // Read by sessions without a lock. It is set once Serve begins to shut down, whereas
    // stopRequested may already be set before Serve is called.
    std::atomic<bool> stopping{false};

    std::mutex stateMutex;
    std::condition_variable stateChanged;
    bool stopRequested = false;

    std::unique_ptr<WorkerPool> workers;
    std::vector<std::unique_ptr<net::io_context>> loops;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> flushTimer;
    // Needs no lock, since Accept runs on the first loop only.
    size_t nextLoop = 0;

    Impl(Service& s, FrontendOptions o)
        : service(s),
          options(std::move(o)),
          cors(options.allowedOrigins),
          refusals(options.log, clock, options.refusalLogSeconds) {
        // hardware_concurrency may return 0 when the number is unknown; that counts as one core.
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // With ioThreads at 0, two cores give two loops and sixteen give four.
        const int count = options.ioThreads > 0 ? options.ioThreads : std::min(4, cores);
        // The hint of 1 tells Asio that a single thread runs each loop. Serve keeps to that, which
        // is why sessions need neither strands nor locks for their own members.
        for (int i = 0; i < count; ++i) loops.push_back(std::make_unique<net::io_context>(1));
        acceptor = std::make_unique<tcp::acceptor>(*loops[0]);
        flushTimer = std::make_unique<net::steady_timer>(*loops[0]);
    }

    // Compares text, so a configured proxy matches only when it is written exactly as
    // CanonicalAddress writes the peer.
    bool Trusted(const std::string& address) const {
        return std::find(options.trustedProxies.begin(), options.trustedProxies.end(), address) !=
               options.trustedProxies.end();
    }

    void NoteRefusal(int status, std::string_view code, const std::string& client) {
        refusals.Note(code, "refused " + std::to_string(status) + " " + std::string(code) + " (" + NetworkKey(client) +
                                "); more of these are counted, not written");
    }

    // Undoes the counting done in Admit. An address at zero is erased, or the map would grow with
    // each new address that ever connected.
    void Release(const std::string& peer) {
        std::lock_guard lock(connectionsMutex);
        --connections;
        if (auto it = perAddress.find(peer); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }

    void Accept();
    void Admit(tcp::socket socket);
    // Rearms itself after each flush, about once a second. Cancelling the timer completes the wait
    // with an error, which ends the chain.
    void ScheduleFlush() {
        flushTimer->expires_after(std::chrono::seconds(1));
        flushTimer->async_wait([this](const beast::error_code& ec) {
            if (ec) return;
            refusals.Flush();
            service.FlushLogs();
            ScheduleFlush();
        });
    }
};

namespace {

// One connection, from its first request to its close. Each pending operation holds a shared_ptr
// to the session, so the session lives as long as something is still to complete and is destroyed
// when the last handler lets go. A handler added here must capture self the same way.
class Session : public std::enable_shared_from_this<Session> {
public:
    using Impl = HttpFrontend::Impl;
    // The buffer's cap is the header limit plus the larger body limit: by default 8192 + 4194304 =
    // 4202496 bytes.
    Session(Impl& impl, tcp::socket socket, std::string peer)
        : impl_(impl),
          stream_(std::move(socket)),
          buffer_(impl.options.maxHeaderBytes + std::max(impl.options.maxBodyBytes, impl.options.maxReplayBodyBytes)),
          peer_(std::move(peer)) {}
    // The one place where the connection's slot is given back, so however a session ends it is
    // released exactly once.
    ~Session() { impl_.Release(peer_); }

    void Start() { WaitForRequest(); }
    auto executor() { return stream_.get_executor(); }

private:
    const FrontendOptions& options() const { return impl_.options; }

    // Between requests only the keep-alive deadline runs; the request's own starts with its
    // first byte.
    void WaitForRequest() {
        if (impl_.stopping) return Close();
        // A client may send its next request before reading the last answer; those bytes are
        // already in the buffer, and waiting for more could stall until the keep-alive deadline.
        if (buffer_.size() > 0) return ReadHeader();
        stream_.expires_after(Seconds(options().keepAliveSeconds));
        stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
            if (ec) return self->Close();
            self->buffer_.commit(n);
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        deadline_ = SteadyClock::now() + Seconds(options().requestSeconds);
        // A Beast parser reads a single message, so each request gets a new one, with its limits
        // set again.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(options().maxHeaderBytes));
        // The larger limit until the path is known (a length over it fails the header's read).
        parser_->body_limit(std::max(options().maxBodyBytes, options().maxReplayBodyBytes));
        stream_.expires_at(deadline_);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->OnHeader(ec);
        });
    }

    void OnHeader(const beast::error_code& ec) {
        if (ec) return OnReadFailed(ec);
        const auto& req = parser_->get();
        if (static_cast<size_t>(std::distance(req.begin(), req.end())) > options().maxHeaders)
            return Refuse({431, "headers_too_large", "the request has too many headers"});
        // Only a statistics update (its replay) and a save given away are large; the rest keep the small limit.
        if (!req.target().starts_with("/v1/statistics") && !req.target().starts_with("/v1/save-transfer/give")) {
            // The header was read under the larger limit, so a declared length has to be checked
            // again by hand: 5000 bytes for a small path pass the parser but are refused here when
            // the limit is 4096. A chunked body declares no length and is held to the limit set
            // below while it arrives.
            const auto length = parser_->content_length();
            if (length && *length > options().maxBodyBytes) return Refuse(RefusalFor(http::error::body_limit));
            parser_->body_limit(options().maxBodyBytes);
        }
        // Without chunks nothing would mark where such a body ends, so the next request on the
        // connection could not be found.
        if (req.count(http::field::transfer_encoding) > 0 && !parser_->chunked())
            return Refuse({400, "bad_request", "the only transfer coding accepted is chunked"});
        // Such a client holds its body back until it is told to go on. The checks above come
        // first, so a request they refuse gets its refusal instead of an invitation to send. The
        // subtraction of 1 leaves out the literal's closing zero.
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            stream_.expires_at(deadline_);
            net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1),
                             [self = shared_from_this()](beast::error_code ec, size_t) {
                                 if (ec) return self->Close();
                                 self->ReadBody();
                             });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        // The same point in time that ReadHeader chose, not a fresh allowance: headers that took 4
        // of 10 seconds leave 6 for the body.
        stream_.expires_at(deadline_);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->OnReadFailed(ec);
            self->Dispatch();
        });
    }

    void OnReadFailed(const beast::error_code& ec) {
        // A late request is closed without an answer; the 408 appears in the refusal log only.
        if (ec == beast::error::timeout) {
            impl_.NoteRefusal(408, "request_deadline", peer_);
            return Close();
        }
        if (IsHttpError(ec)) return Refuse(RefusalFor(ec));
        Close();  // the client went away
    }

    void Dispatch() {
        auto& req = parser_->get();
        HttpRequest request;
        request.method = std::string(req.method_string());
        const std::string_view target(req.target().data(), req.target().size());
        // Without a question mark find returns npos, and substr then takes the whole target.
        request.path = std::string(target.substr(0, target.find('?')));
        std::string_view forwarded;
        request.headers.reserve(static_cast<size_t>(std::distance(req.begin(), req.end())));
        for (const auto& field : req) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            if (beast::iequals(field.name_string(), "X-Forwarded-For"))
                forwarded = std::string_view(field.value().data(), field.value().size());  // the last one
        }
        request.remoteAddress = ClientAddress(peer_, forwarded, options().trustedProxies);
        request.body = std::move(req.body());
        keepAlive_ = req.keep_alive();
        // Counted before the request can leave this thread, so Serve sees it while it waits in the
        // pool. Each way on from here must reach Respond exactly once.
        ++impl_.inFlight;
        if (auto preflight = impl_.cors.Preflight(request)) return Respond(std::move(*preflight), request.remoteAddress);
        // Most fetches are answered from memory right here; only what needs the database is
        // handed to a worker, so a slow database never holds up the event loop.
        Service::Admission admission;
        // The admission goes along to the worker, so a request the rate limiter has counted here
        // is not counted a second time there.
        if (auto answer = impl_.service.TryAnswerAtOnce(request, admission)) {
            impl_.cors.Decorate(request, *answer);
            return Respond(std::move(*answer), request.remoteAddress);
        }
        impl_.workers->Post([self = shared_from_this(), request = std::move(request), admission]() mutable {
            HttpResponse answer = self->impl_.service.Handle(request, admission);
            self->impl_.cors.Decorate(request, answer);
            // The socket and the session's members belong to the loop's thread, so the worker does
            // not touch them but posts the finished answer back.
            net::post(self->stream_.get_executor(),
                      [self, answer = std::move(answer), client = std::move(request.remoteAddress)]() mutable {
                          self->Respond(std::move(answer), client);
                      });
        });
    }

    // The request could not be read to its end, so the connection cannot carry another.
    void Refuse(const Refusal& r) {
        ++impl_.inFlight;
        keepAlive_ = false;
        Respond({r.status, ErrorBody(r), {}, r.code}, peer_);
    }

    void Respond(HttpResponse answer, const std::string& client) {
        if (!answer.code.empty()) impl_.NoteRefusal(answer.status, answer.code, client);
        // A member because it must stay in place until the write completes; it is cleared since
        // the previous answer on this connection used it too.
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        // The answers are JSON and never cached, unless the answer says otherwise (the board page).
        auto own = [&answer](std::string_view name) {
            return std::any_of(answer.headers.begin(), answer.headers.end(),
                               [name](const auto& h) { return beast::iequals(h.first, beast::string_view(name.data(), name.size())); });
        };
        if (!answer.body.empty() && !own("Content-Type")) response_.set(http::field::content_type, "application/json");
        if (!own("Cache-Control")) response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        // insert adds to fields of the same name where set would replace them, so an answer can
        // carry a header more than once.
        for (const auto& [name, value] : answer.headers) response_.insert(name, value);
        response_.body() = std::move(answer.body);
        // The counter moves only while the connection may persist. With a limit of 1000, the
        // thousandth answer makes 1000 < 1000 false and is sent as the last.
        const bool keep = keepAlive_ && ++served_ < options().keepAliveRequests && !impl_.stopping;
        response_.keep_alive(keep);
        // Works out the length field from the body, so it has to follow the body's assignment.
        response_.prepare_payload();
        stream_.expires_after(Seconds(options().writeSeconds));
        http::async_write(stream_, response_, [self = shared_from_this(), keep](beast::error_code ec, size_t) {
            // Taken off before the error check, so that a failed write does not hold up the
            // shutdown.
            --self->impl_.inFlight;
            if (ec) return self->Close();
            if (!keep) return self->Linger();
            self->WaitForRequest();
        });
    }

    // After a refusal the client may still be sending; reading what it sends for a moment lets
    // it see the answer instead of a reset.
    void Linger() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drain; DrainSome does not renew it, so a client that keeps
        // trickling bytes is still cut off after a second.
        stream_.expires_after(std::chrono::seconds(1));
        DrainSome(64 * 1024);
    }

    void DrainSome(size_t budget) {
        stream_.async_read_some(net::buffer(drain_), [self = shared_from_this(), budget](beast::error_code ec, size_t n) {
            // The budget bounds the amount as the timer bounds the time: 64 KiB in full reads of
            // 4096 bytes is used up at the sixteenth read.
            if (ec || n >= budget) return self->Close();
            self->DrainSome(budget - n);
        });
    }

    // Errors are ignored because the peer may already have closed. The session itself goes away
    // once the handler that called this returns and drops its reference.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

    Impl& impl_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::array<char, 4096> drain_{};
    const std::string peer_;
    SteadyClock::time_point deadline_{};
    bool keepAlive_ = true;
    int served_ = 0;
};

}  // namespace

void HttpFrontend::Impl::Accept() {
    // The loop is picked before the connection arrives, as the new socket is tied to it from the
    // start. With four loops the first and the fifth connection share one.
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor in Serve ends the accept chain here.
        if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
        if (!ec) {
            Admit(std::move(socket));
            return Accept();
        }
        // Out of descriptors or similar: try again shortly instead of spinning.
        auto retry = std::make_shared<net::steady_timer>(*loops[0], std::chrono::milliseconds(50));
        // The handler captures its own timer; without that the timer would be destroyed on return
        // and the wait cancelled.
        retry->async_wait([this, retry](const beast::error_code& e) {
            if (!e && acceptor->is_open()) Accept();
        });
    });
}

void HttpFrontend::Impl::Admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    // The peer may have gone between the accept and this call; the socket closes as it leaves
    // scope, and nothing has been counted yet.
    if (ec) return;
    std::string peer = CanonicalAddress(remote.address().to_string());
    {
        std::lock_guard lock(connectionsMutex);
        const bool full = connections >= options.maxConnections;
        // A trusted proxy skips the limit per address but still counts towards the total. With a
        // limit of 32, the 33rd connection open at once from one address is turned away.
        if (full || (!Trusted(peer) && perAddress[peer] >= options.maxConnectionsPerAddress)) {
            // Looking an address up with operator[] creates an entry at zero; it is removed so
            // that refused peers leave nothing behind.
            if (perAddress[peer] == 0) perAddress.erase(peer);
            NoteRefusal(503, full ? "connection_limit" : "connections_per_address", peer);
            socket.close(ec);
            return;
        }
        // From here the slot is held, and the Session made below is what returns it.
        ++connections;
        ++perAddress[peer];
    }
    // Sends small answers at once instead of letting TCP hold them back to merge with later data.
    socket.set_option(tcp::no_delay(true), ec);
    auto session = std::make_shared<Session>(*this, std::move(socket), std::move(peer));
    // This code runs on the first loop, while the session may belong to another; its first step
    // has to run on its own.
    net::post(session->executor(), [session] { session->Start(); });
}

HttpFrontend::HttpFrontend(Service& service, FrontendOptions options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {}

// Stop only asks and does not wait, so a Serve running on another thread must have returned before
// the object is destroyed.
HttpFrontend::~HttpFrontend() { Stop(); }

int HttpFrontend::Bind(const std::string& host, int port) {
    beast::error_code ec;
    // make_address takes numeric addresses only and looks no names up, hence the special case for
    // localhost.
    const net::ip::address address = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ": not an IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& acceptor = *impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if those before it succeeded, so ec still holds the first failure when
    // it is reported.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    return acceptor.local_endpoint().port();
}

bool HttpFrontend::Serve() {
    Impl& impl = *impl_;
    {
        std::lock_guard lock(impl.stateMutex);
        // True when Stop came before Serve, which counts as an orderly end; false when there is no
        // open acceptor because Bind has not succeeded.
        if (impl.stopRequested || !impl.acceptor->is_open()) return impl.stopRequested;
    }
    // Must exist before the first Accept is posted, since sessions hand their requests to it.
    impl.workers = std::make_unique<WorkerPool>(impl.options.threads);
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    // Without a guard, run() would return as soon as a loop had nothing pending, and connections
    // given to that loop later would never be served.
    for (auto& loop : impl.loops) guards.push_back(net::make_work_guard(*loop));
    net::post(*impl.loops[0], [&impl] {
        impl.Accept();
        impl.ScheduleFlush();
    });
    std::vector<std::thread> threads;
    for (auto& loop : impl.loops) threads.emplace_back([&loop] { loop->run(); });

    {
        std::unique_lock lock(impl.stateMutex);
        // The predicate covers both a spurious wake-up and a Stop that arrived before the wait
        // began.
        impl.stateChanged.wait(lock, [&] { return impl.stopRequested; });
    }
    impl.stopping = true;
    // The acceptor and the timer are used on the first loop, so they are closed there and not from
    // this thread.
    net::post(*impl.loops[0], [&impl] {
        beast::error_code ignored;
        impl.acceptor->close(ignored);
        impl.flushTimer->cancel();
    });
    // Requests being handled finish and are answered; idle connections are simply dropped.
    const auto grace = SteadyClock::now() + std::chrono::seconds(10);
    while (impl.inFlight > 0 && SteadyClock::now() < grace) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& loop : impl.loops) loop->stop();
    for (std::thread& t : threads) t.join();
    // Only after the joins: until then a loop thread could still post to the pool.
    impl.workers.reset();
    impl.refusals.Flush(true);
    impl.service.FlushLogs(true);
    return true;
}

// The flag is set under the mutex, so a Serve about to wait cannot miss the notification. Calling
// it again does no harm.
void HttpFrontend::Stop() {
    {
        std::lock_guard lock(impl_->stateMutex);
        impl_->stopRequested = true;
    }
    impl_->stateChanged.notify_all();
}

// Splits at the last colon: "[::1]:8080" gives host ::1 and port 8080, while "::1:8080" is
// rejected. The outputs are written only on success.
bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.back() != ']' || h.size() < 3) return false;
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string::npos) {
        return false;  // an IPv6 address needs brackets
    }
    int p = -1;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, p);
    // from_chars stops at the first character that is not part of the number, so "80x" leaves ptr
    // short of the end and fails. "-1" parses and is caught by the range.
    if (ec != std::errc() || ptr != end || p < 0 || p > 65535) return false;
    host = std::move(h);
    port = p;
    return true;
}

}  // namespace bolubo::leaderboard

#include "http_frontend.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <thread>
#include <stdexcept>

namespace bolubo::leaderboard {
namespace {

// The library's listen backlog of 5 drops connections under a burst of clients; the socket is
// put back into listening with the system's maximum.
class BacklogServer : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

std::string StatusCode(int status) {
    switch (status) {
        case 400: return "bad_request";
        case 404: return "not_found";
        case 413: return "body_too_large";
        case 414: return "uri_too_long";
        case 431: return "headers_too_large";
        default: return status >= 500 ? "internal" : "bad_request";
    }
}

}  // namespace

struct HttpFrontend::Impl {
    Service& service;
    FrontendOptions options;
    BacklogServer server;
    std::atomic<bool> serving{false};
    std::atomic<bool> stopRequested{false};

    Impl(Service& s, FrontendOptions o) : service(s), options(o) {}

    void Handle(const httplib::Request& req, httplib::Response& res) {
        HttpRequest request;
        request.method = req.method;
        request.path = req.path;
        request.body = req.body;
        request.remoteAddress = req.remote_addr;
        request.headers.reserve(req.headers.size());
        for (const auto& [key, value] : req.headers) request.headers.emplace_back(key, value);
        const HttpResponse answer = service.Handle(request);
        res.status = answer.status;
        for (const auto& [key, value] : answer.headers) res.set_header(key, value);
        res.set_content(answer.body, "application/json");
    }
};

HttpFrontend::HttpFrontend(Service& service, FrontendOptions options)
    : impl_(std::make_unique<Impl>(service, options)) {
    auto& server = impl_->server;
    const int threads = options.threads < 1 ? 1 : options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_payload_max_length(options.maxBodyBytes);
    server.set_read_timeout(options.readTimeoutSeconds, 0);
    server.set_write_timeout(options.writeTimeoutSeconds, 0);
    server.set_keep_alive_timeout(options.keepAliveSeconds);
    server.set_keep_alive_max_count(static_cast<size_t>(options.keepAliveRequests));
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});

    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    // Refusals made by the library itself (oversized body, bad request line) get a JSON body too.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string code = StatusCode(res.status);
        res.set_content("{\"error\":{\"code\":\"" + code + "\",\"message\":\"the request was refused\"}}",
                        "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"error":{"code":"internal","message":"the request could not be handled"}})",
                        "application/json");
    });
}

HttpFrontend::~HttpFrontend() { Stop(); }

int HttpFrontend::Bind(const std::string& host, int port) {
    auto& server = impl_->server;
    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port(host);
        if (bound < 0) throw std::runtime_error("cannot listen on " + host);
    } else if (!server.bind_to_port(host, port)) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    server.WidenBacklog();
    return bound;
}

bool HttpFrontend::Serve() {
    impl_->serving = true;
    if (impl_->stopRequested) {
        impl_->serving = false;
        return true;
    }
    const bool ok = impl_->server.listen_after_bind();
    impl_->serving = false;
    return ok;
}

// The library ignores a stop that comes before it is running, so a stop racing the start of
// Serve() waits for it to be running first.
void HttpFrontend::Stop() {
    impl_->stopRequested = true;
    while (impl_->serving && !impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->server.stop();
}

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
    if (ec != std::errc() || ptr != end || p < 0 || p > 65535) return false;
    host = std::move(h);
    port = p;
    return true;
}

}  // namespace bolubo::leaderboard

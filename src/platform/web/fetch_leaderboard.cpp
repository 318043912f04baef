// The leaderboard client of the browser: the same wire format as the desktop's, sent with the
// browser's fetch. Requests go one at a time in the order they were made, as on the desktop,
// so a login's ticket is there before the request that needs it.
#include <emscripten/fetch.h>

#include <deque>
#include <optional>

#include "platform/leaderboard.h"
#include "platform/services/leaderboard_protocol.h"

namespace engine {
namespace {

namespace protocol = leaderboard_protocol;

// The address split in two because the base path is passed to protocol::Encode, while the origin
// is joined to the finished path only when the fetch starts.
struct Endpoint {
    std::string origin;    // "https://host:port"
    std::string basePath;  // "" or "/prefix"
};

// http or https, a host and an optional base path; nothing else, as the desktop client accepts.
std::optional<Endpoint> ParseEndpoint(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        if (url.rfind(scheme, 0) != 0) continue;
        const std::string rest = url.substr(std::string(scheme).size());
        const size_t slash = rest.find('/');
        const std::string authority = rest.substr(0, slash);
        std::string path = slash == std::string::npos ? "" : rest.substr(slash);
        while (!path.empty() && path.back() == '/') path.pop_back();
        // Refusing '@' keeps a user name or password out of the origin.
        if (authority.empty() || authority.find_first_of("@?# ") != std::string::npos) return std::nullopt;
        if (path.find_first_of("?# ") != std::string::npos) return std::nullopt;
        return Endpoint{scheme + authority, path};
    }
    return std::nullopt;
}

// Sends through a function (in-process use) or fetch; each exchange ends in Finish().
class BrowserLeaderboard final : public LeaderboardService {
public:
    // An unusable address does not fail here; it leaves endpoint_ empty, and each request that
    // would need the network is answered with an error.
    BrowserLeaderboard(const LeaderboardSettings& settings, LeaderboardWire wire)
        : settings_(settings), endpoint_(ParseEndpoint(settings.endpoint)), wire_(std::move(wire)) {}

    ~BrowserLeaderboard() override {
        if (inFlight_) emscripten_fetch_close(inFlight_);  // its callbacks do not run after this
    }

protected:
    void Send(LeaderboardRequest request) override {
        queue_.push_back(std::move(request));
        // While a fetch is out, Answered goes on with the queue; while Next is running, its own
        // loop picks the request up. Starting here in either case would overwrite current_.
        if (!inFlight_ && !sending_) Next();
    }

private:
    // Starts the next queued request; requests answered without the network finish at once.
    void Next() {
        sending_ = true;
        // Ends with the queue empty or one fetch under way, and Answered calls Next again for what
        // is left.
        while (!queue_.empty() && !inFlight_) {
            current_ = std::move(queue_.front());
            queue_.pop_front();
            if (current_.kind == LeaderboardRequest::Kind::Login) {
                ticket_.clear();  // a failed login leaves no session behind
            } else if (protocol::NeedsSession(current_.kind) && ticket_.empty()) {
                // The ticket is checked when the request's turn comes, not in Send, so a request
                // queued right behind a Login can use the ticket from that login's answer.
                Deliver(protocol::ClientError(current_.id, "not_logged_in", "log in to the leaderboard service first"));
                continue;
            }
            const LeaderboardWireRequest wire =
                protocol::Encode(current_, settings_.titleId, endpoint_ ? endpoint_->basePath : "", ticket_);
            if (wire_) {
                // A given wire function comes before the endpoint, so in-process use works without
                // a valid address.
                Finish(wire_(wire));
                continue;
            }
            if (!endpoint_) {
                Finish({0, {}, "the leaderboard endpoint is not an http or https address"});
                continue;
            }
            Start(wire);
        }
        sending_ = false;
    }

    void Start(const LeaderboardWireRequest& wire) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof(attr.requestMethod), "%s", wire.method.c_str());
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(settings_.requestTimeout.count());
        // The request's strings are kept in members because fetch is handed pointers to them and
        // works on after Start has returned. They are replaced only when the next request starts.
        headerText_.clear();
        for (const auto& [key, value] : wire.headers) {
            headerText_.push_back(key);
            headerText_.push_back(value);
        }
        headers_.clear();
        // Pointers are taken only once headerText_ is complete, since growing it could move the
        // strings. The list alternates name and value and ends in null: two headers make five
        // entries.
        for (const auto& h : headerText_) headers_.push_back(h.c_str());
        headers_.push_back(nullptr);
        attr.requestHeaders = headers_.data();
        body_ = wire.body;
        attr.requestData = body_.data();
        attr.requestDataSize = body_.size();
        attr.userData = this;
        // A lambda without captures fits the C callback, and the object comes back through
        // userData. Success and error share one path, because an HTTP error status also arrives as
        // onerror and still has to be decoded.
        attr.onsuccess = attr.onerror = [](emscripten_fetch_t* f) { static_cast<BrowserLeaderboard*>(f->userData)->Answered(f); };
        url_ = endpoint_->origin + wire.path;
        inFlight_ = emscripten_fetch(&attr, url_.c_str());
        // Still answers the request; inFlight_ is null, so the loop in Next moves on to the
        // following one.
        if (!inFlight_) Finish({0, {}, "the browser refused the request"});
    }

    void Answered(emscripten_fetch_t* f) {
        LeaderboardWireResponse response;
        response.status = f->status;
        // Checked before the body is copied; an answer over the limit is treated as no answer,
        // with status 0.
        if (f->numBytes > settings_.maxResponseBytes) response = {0, {}, "the answer was too large"};
        else if (f->status == 0) response.failure = "no answer (no network, refused by the browser, or timed out)";
        else response.body.assign(f->data, static_cast<size_t>(f->numBytes));
        // Frees f and its data, so status and body have to be copied before this.
        emscripten_fetch_close(f);
        // Cleared before the reply is delivered, so that a Send made in response can start at
        // once.
        inFlight_ = nullptr;
        Finish(response);
        if (!sending_) Next();
    }

    void Finish(const LeaderboardWireResponse& response) {
        protocol::Decoded decoded;
        // An answer that makes Decode throw becomes an error reply, so the request still ends and
        // the queue goes on.
        try {
            decoded = protocol::Decode(current_, response);
        } catch (const std::exception& e) {
            Deliver(protocol::ClientError(current_.id, "client_failure", std::string("the request failed: ") + e.what()));
            return;
        }
        // Stored before the reply goes out, so that a request made in response already has the
        // session.
        if (decoded.ticket) ticket_ = *decoded.ticket;
        Deliver(std::move(decoded.reply));
    }

    const LeaderboardSettings settings_;
    const std::optional<Endpoint> endpoint_;
    LeaderboardWire wire_;
    std::deque<LeaderboardRequest> queue_;
    // The request being answered; Finish decodes against it, so it must not change until its
    // answer is in.
    LeaderboardRequest current_;
    std::string ticket_;
    emscripten_fetch_t* inFlight_ = nullptr;
    // True while Next runs its loop, which keeps Send and Answered from entering it again.
    bool sending_ = false;
    std::vector<std::string> headerText_;
    std::vector<const char*> headers_;
    std::string body_, url_;
};

}  // namespace

// A null wire selects the browser's fetch.
std::unique_ptr<LeaderboardService> MakeHttpLeaderboard(const LeaderboardSettings& settings) {
    return std::make_unique<BrowserLeaderboard>(settings, nullptr);
}

std::unique_ptr<LeaderboardService> MakeWireLeaderboard(const LeaderboardSettings& settings, LeaderboardWire wire) {
    return std::make_unique<BrowserLeaderboard>(settings, std::move(wire));
}

}  // namespace engine

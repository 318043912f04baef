// The window of the browser build: the page. Frames come from the browser's animation callback,
// so Loop hands the run to the page and returns; when the run ends (a frame limit, a replay's
// end), the page finishes it as RunGame would after Loop.
#include <memory>

#include "app/window_driver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/web/browser_page.h"
#include "platform/web/persistent_files.h"
#include "platform/web/web_assets.h"
#include "rules/game_data.h"

namespace bolubo::app {
namespace {

// What the page's callbacks use: it outlives main(), which returns once the page has the run.
struct PageSession {
    explicit PageSession(const std::string& filesDir) : files(filesDir), page(files) {}
    engine::web::PersistentFiles files;
    engine::web::BrowserPage page;
};

class BrowserDriver final : public Driver {
public:
    explicit BrowserDriver(const std::string& filesDir) : session_(std::make_unique<PageSession>(filesDir)) {}

    std::string Open() override { return session_->page.Open(); }

    void Loop(Run& run) override {
        // The bot plays from a settled page, as a player taps in once the title is up: the
        // measured minute of bot play holds the game and nothing of the page's start-up.
        if (run.options().bot) session_->page.HoldUntilStartedUp();
        // Kept for as long as the page lives; it ends with the page.
        PageSession* session = session_.release();
        session->page.Loop([&run](const engine::InputFrame& live, bool draw) { return run.Frame(live, draw); },
                           [session, &run] {
                               engine::LogInfo("the run ended after " + std::to_string(engine::Time::frameCount()) +
                                               " frames");
                               const int code = run.Finish();
                               session->page.Close();
                               return code;
                           });
    }

    bool KeepsRunAfterLoop() const override { return true; }

    int Close() override {
        if (session_) session_->page.Close();
        return kExitOk;
    }

private:
    std::unique_ptr<PageSession> session_;
};

}  // namespace

std::unique_ptr<Driver> MakeWindowDriver(const LaunchOptions& options, std::string& error) {
    if (!options.screenshots.empty() || options.fast) {
        error = "--screenshot and --fast are for the desktop window; the page draws in real time";
        return nullptr;
    }
    const std::string& dir = GameData::Settings().filesDir;
    return std::make_unique<BrowserDriver>(dir.empty() ? engine::web::kFilesFolder : dir);
}

}  // namespace bolubo::app

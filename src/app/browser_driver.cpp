// The window of the browser build: the page. Frames come from the browser's animation callback,
// so Loop hands the run to the page and does not return; when the run ends (a frame limit, a
// replay's end), the page finishes it as RunGame would after Loop.
#include "app/window_driver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/web/browser_page.h"
#include "platform/web/persistent_files.h"
#include "platform/web/web_assets.h"
#include "rules/game_data.h"

namespace bolubo::app {
namespace {

class BrowserDriver final : public Driver {
public:
    explicit BrowserDriver(const std::string& filesDir) : files_(filesDir), page_(files_) {}

    std::string Open() override { return page_.Open(); }

    void Loop(Run& run) override {
        page_.Loop([&run](const engine::InputFrame& live, bool draw) { return run.Frame(live, draw); },
                   [this, &run] {
                       engine::LogInfo("the run ended after " + std::to_string(engine::Time::frameCount()) + " frames");
                       const int code = run.Finish();
                       const int closed = Close();
                       return code != kExitOk ? code : closed;
                   });
    }

    int Close() override {
        page_.Close();
        return kExitOk;
    }

private:
    engine::web::PersistentFiles files_;
    engine::web::BrowserPage page_;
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

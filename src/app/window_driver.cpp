/*
 * Adapts the SDL window backend to the Driver interface. MakeWindowDriver turns launch options
 * into window options and checks the screenshot requests before any window exists. The driver then
 * installs the desktop link and share services, opens the window, passes its frames to the Run,
 * and on closing removes the services again. Without window support only a factory that reports an
 * error is built.
 */
#include "app/window_driver.h"

#include "rules/game_data.h"
#ifdef BOLUBO_HAS_WINDOW
#include <optional>

#include "platform/engine.h"
#include "platform/sdl/showcase_scene.h"
#include "platform/sdl/window_backend.h"
#include "platform/services/share_desktop.h"
#include "platform/services/url_opener_desktop.h"
#include "shell/camera_controller.h"
#endif

namespace bolubo::app {

#ifdef BOLUBO_HAS_WINDOW
namespace {

class WindowDriver final : public Driver {
public:
    explicit WindowDriver(engine::sdl::WindowOptions window) : backend_(std::move(window)) {}

    std::string Open() override {
        // The engine gets pointers to objects this driver owns, so the driver must stay alive
        // until Close has cleared them.
        engine::SetUrlOpener(&urls_);
        share_ = engine::MakeDesktopShareSheet([](const std::string&) { return false; });
        engine::SetShareSheet(share_.get());
        return backend_.Open() ? std::string() : "the window did not open";
    }

    // The backend's showcase of sprites, text and a button, fitted like every screen.
    void RegisterScenes() override {
        engine::sdl::RegisterShowcaseScene([](engine::Scene& scene) {
            auto* fit = engine::GameObject::Create("CameraController", &scene);
            fit->AddComponent<CameraController>();
            fit->AddComponent<CameraFitOnStart>();
        });
    }

    void Loop(Run& run) override {
        // Each backend frame becomes one Run::Frame call, and its result goes back to the backend.
        backend_.Loop([&run](const engine::InputFrame& live, bool draw) { return run.Frame(live, draw); });
    }

    int Close() override {
        backend_.Close();
        // Cleared here because share_ and urls_ are destroyed with the driver, which would leave
        // the engine with dangling pointers.
        engine::SetShareSheet(nullptr);
        engine::SetUrlOpener(nullptr);
        return backend_.failed() ? kExitDriverFailed : kExitOk;
    }

private:
    engine::DesktopUrlOpener urls_;
    std::unique_ptr<engine::ShareSheet> share_;
    engine::sdl::WindowBackend backend_;
};

}  // namespace

std::unique_ptr<Driver> MakeWindowDriver(const LaunchOptions& options, std::string& error) {
    engine::sdl::WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.fullscreen = options.fullscreen;
    // Copied from the settings now, so a settings file must have been loaded before this call.
    window.filesDir = GameData::Settings().filesDir;
    window.unpaced = options.fast;
    // A player's window comes back as it was left; runs that script the window (tours, replays,
    // the bot, screenshots) neither read nor change that.
    window.rememberPlace = !options.fast && options.replay.empty() && !options.bot && options.screenshots.empty();
    window.sizeGiven = options.windowSizeGiven;
    for (const auto& spec : options.screenshots) {
        // ParseScreenshot leaves its reason in error; the option and its value are then put in
        // front. One bad entry refuses the whole driver.
        auto shot = engine::sdl::ParseScreenshot(spec, error);
        if (!shot) {
            error = "--screenshot " + spec + ": " + error;
            return nullptr;
        }
        window.screenshots.push_back(*shot);
    }
    return std::make_unique<WindowDriver>(std::move(window));
}
#else
std::unique_ptr<Driver> MakeWindowDriver(const LaunchOptions&, std::string& error) {
    error = "this build has no window backend; use --headless";
    return nullptr;
}
#endif

}  // namespace bolubo::app

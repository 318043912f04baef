#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/internal/ui.h"
#include "platform/sdl/window_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sched.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/assets/catalogue.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/clip_bank.h"
#include "platform/sdl/controller_mappings.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/input_collector.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_store.h"
#include "platform/sdl/window_place.h"
#include "platform/share.h"
#include "platform/ui.h"

namespace engine::sdl {
namespace {

using Clock = std::chrono::steady_clock;
// Taken when the program is loaded, so the start-up time includes everything before the window.
const Clock::time_point g_processStart = Clock::now();

constexpr int kMaxStepsPerDraw = 5;      // a longer stall is dropped, not caught up
constexpr Uint64 kResizeSettleMs = 250;  // repaint the art once the window stops changing size
constexpr int kUploadsPerTurn = 8;       // background-painted sprites taken into textures per loop turn

double Millis(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Cores this process may run on (a container or taskset may allow fewer than the machine has).
unsigned Workers() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Background painters: cores beside the game's own, but few. Many threads making large buffers
// at once slow the game's own start-up more than their work speeds it (measured: 15 painters
// put the first frame at 90 ms against 50 with 3).
unsigned Painters() { return std::clamp(Workers() - 1, 1u, 3u); }
unsigned SoundWorkers() { return std::clamp(Workers() / 2, 1u, 2u); }

// SDL and its font library, for the life of the window.
struct SdlLibraries {
    bool ok = false;
    SdlLibraries() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            std::cerr << "bolubo: cannot start SDL: " << SDL_GetError() << '\n';
            return;
        }
        if (TTF_Init() != 0) {
            std::cerr << "bolubo: cannot start SDL_ttf: " << TTF_GetError() << '\n';
            return;
        }
        ok = true;
    }
    ~SdlLibraries() {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
};

// Whether the machine has a graphics device. Without one an OpenGL renderer is emulated on the
// processor, at several times the time and memory of SDL's own software renderer with its pose
// cache (measured under Xvfb: 0.76 against 0.14 CPU seconds per second of play, 182 against
// 90 MB).
bool HasGraphicsDevice() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("card")) return true;
    return std::filesystem::exists("/dev/nvidia0", error);
#else
    return true;
#endif
}

// The window and its renderer. Frames are drawn straight into the window; a picture of the
// screen (a share, a screenshot) is the current frame drawn again into a texture and read back.
class Window {
public:
    bool Open(const WindowOptions& o, const std::optional<WindowPlace>& last) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = o.width, h = o.height;
        bool full = o.fullscreen;
        if (last) {
            if (!o.sizeGiven) w = last->width, h = last->height;
            if (OnSomeDisplay(last->x, last->y, w, h)) x = last->x, y = last->y;
            full = full || last->fullscreen;
            windowed_ = {x, y, w, h};
        }
        if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
        if (!window_) {
            std::cerr << "bolubo: cannot open a window: " << SDL_GetError() << '\n';
            return false;
        }
        const bool gpu = HasGraphicsDevice();
        // Without a graphics device SDL would put software-drawn frames on screen through an
        // emulated GPU (its texture framebuffer), whichever way the renderer was chosen; a
        // framebuffer setting of the user's own still stands.
        if (!gpu) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // the user's choice stands
        if ((chosen && *chosen) || gpu)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
        else
            LogInfo("no graphics device: drawing with SDL's software renderer");
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            std::cerr << "bolubo: cannot create a renderer: " << SDL_GetError() << '\n';
            return false;
        }
        Resize();
        return true;
    }
    ~Window() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Follows the window's drawable size; the engine's screen is that many pixels.
    void Resize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        pixels_ = {std::max(w, 1), std::max(h, 1)};
        SetScreenSize(pixels_.x, pixels_.y);
    }

    bool IsOpen() const { return window_ != nullptr; }
    void BeginDraw() { SDL_SetRenderTarget(renderer_, nullptr); }
    void Present() { SDL_RenderPresent(renderer_); }

    // `draw` paints the current frame; it is drawn into a texture and saved as a PNG.
    bool Capture(const std::string& path, const std::function<void()>& draw) {
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixels_.x, pixels_.y);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixels_.x, pixels_.y, 32, SDL_PIXELFORMAT_ARGB8888);
        bool read = false;
        if (target && surface && SDL_SetRenderTarget(renderer_, target) == 0) {
            draw();
            read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        std::string error = read ? "" : SDL_GetError();
        const bool saved = read && WritePng(path, surface->pixels, surface->w, surface->h, surface->pitch, error);
        if (!saved) LogError("screen capture to " + path + " failed: " + error);
        if (surface) SDL_FreeSurface(surface);
        if (target) SDL_DestroyTexture(target);
        return saved;
    }

    // The place to open at next time: the windowed rectangle, also while in fullscreen.
    WindowPlace Place() const {
        WindowPlace p;
        p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (p.fullscreen && windowed_.w > 0) {
            p.x = windowed_.x, p.y = windowed_.y, p.width = windowed_.w, p.height = windowed_.h;
        } else {
            SDL_GetWindowPosition(window_, &p.x, &p.y);
            SDL_GetWindowSize(window_, &p.width, &p.height);
        }
        return p;
    }

    // A rectangle whose top left part lies on one of the displays (a display may be gone).
    static bool OnSomeDisplay(int x, int y, int w, int h) {
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(d, &b) != 0) continue;
            const SDL_Rect corner{x, y, std::min(w, 100), std::min(h, 100)};
            if (SDL_HasIntersection(&b, &corner)) return true;
        }
        return false;
    }

    // Without a window manager nothing gives the window its old size and place back, nor
    // always says that the size changed: the window keeps them itself and lays out at once.
    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            if (windowed_.w > 0 && windowed_.h > 0) {
                SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
                SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
            }
        }
        Resize();
    }

    SDL_Point points() const {
        SDL_Point p{1, 1};
        SDL_GetWindowSize(window_, &p.x, &p.y);
        return p;
    }
    SDL_Point pixels() const { return pixels_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Point pixels_{0, 0};
    SDL_Rect windowed_{0, 0, 0, 0};  // place and size before full screen
};

// Drops the last UTF-8 character of a string.
void PopCharacter(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

size_t CharacterCount(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Typing into the focused text field (name entry).
class TextEntry {
public:
    // Starts or stops the platform's text input as a field gains or loses focus.
    void Follow(const Window& window) {
        InputField* field = FocusedInputField();
        const bool typing = field && field->focused && field->isActiveAndEnabled();
        if (typing && !active_) {
            SDL_StartTextInput();
            if (auto* rt = field->gameObject().GetComponent<RectTransform>()) {
                const Rect r = rt->ScreenRect();
                const float sx = static_cast<float>(window.points().x) / static_cast<float>(window.pixels().x);
                const float sy = static_cast<float>(window.points().y) / static_cast<float>(window.pixels().y);
                SDL_Rect area{static_cast<int>(r.x * sx), static_cast<int>((Screen::height() - r.y - r.height) * sy),
                              static_cast<int>(r.width * sx), static_cast<int>(r.height * sy)};
                SDL_SetTextInputRect(&area);
            }
        } else if (!typing && active_) {
            SDL_StopTextInput();
        }
        active_ = typing;
    }
    bool active() const { return active_; }

    void Handle(const SDL_Event& e) {
        InputField* field = FocusedInputField();
        if (!active_ || !field || !field->focused) return;
        if (e.type == SDL_TEXTINPUT) {
            std::string add = e.text.text;
            while (field->characterLimit > 0 && !add.empty() &&
                   CharacterCount(field->text) + CharacterCount(add) > static_cast<size_t>(field->characterLimit))
                PopCharacter(add);
            field->text += add;
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) {
            PopCharacter(field->text);
        } else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
            field->focused = false;
            if (field->onEndEdit) field->onEndEdit(field->text);
        }
    }

private:
    bool active_ = false;
};

// What lives on the open window: drawing, sound, input and the services the engine reaches.
struct Stage {
    Stage(Window& w, ClipBank& clips, const WindowOptions& o)
        : window(w),
          textures(w.renderer()),
          text(w.renderer()),
          frames(w.renderer(), textures, text),
          audio(clips, false),
          device(o.filesDir, [this] { return input.firstController(); }),
          previousShare(Shares()),
          share(previousShare, [this](const std::string& path) { return Capture(path); }) {
        textures.Reset(TextureStore::DensityFor(Screen::width(), Screen::height()), Painters());
        SetAudioDevice(&audio);
        SetDeviceServices(&device);
        SetShareSheet(&share);
        Runtime::SetRenderHook([this] {
            window.BeginDraw();
            frames.Draw();
        });
    }
    ~Stage() {
        Runtime::SetRenderHook(nullptr);
        SetShareSheet(&previousShare);
        SetDeviceServices(nullptr);
        SetAudioDevice(nullptr);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool Capture(const std::string& path) { return window.Capture(path, [this] { frames.Draw(); }); }

    // What the first frame does not need starts once it is on the screen: the sound device and
    // the game controllers (which come in as added devices).
    void AfterFirstFrame() {
        audio.OpenDevice();
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) LogWarning(std::string("no game controllers: ") + SDL_GetError());
        LoadControllerMappings(device.FilesDir());  // before the added-device events open the controllers
    }

    Window& window;
    TextureStore textures;
    TextRenderer text;
    FrameRenderer frames;
    MixerAudio audio;
    InputCollector input;
    DesktopDevice device;
    ShareSheet& previousShare;
    CapturingShareSheet share;
};

}  // namespace

std::optional<Screenshot> ParseScreenshot(const std::string& spec, std::string& error) {
    const size_t colon = spec.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= spec.size()) {
        error = "screenshot '" + spec + "' is not FRAME:PATH";
        return std::nullopt;
    }
    const std::string frame = spec.substr(0, colon);
    if (!std::all_of(frame.begin(), frame.end(), [](char c) { return c >= '0' && c <= '9'; }) || frame.size() > 12) {
        error = "screenshot frame '" + frame + "' is not a frame number";
        return std::nullopt;
    }
    return Screenshot{std::stoll(frame), spec.substr(colon + 1)};
}

// Sound renders on background threads from the start; an effect asked for before it is ready
// is skipped, and music plays as silence from the right position until it is.
struct WindowBackend::Parts {
    ClipBank clips;
    std::optional<SdlLibraries> sdl;
    std::optional<Window> window;
    std::optional<Stage> stage;
};

WindowBackend::WindowBackend(WindowOptions options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

WindowBackend::~WindowBackend() { Close(); }

bool WindowBackend::Open() {
#ifdef __GLIBC__
    // Pictures and sound are made in large buffers that are freed once handed over; a fixed
    // threshold keeps each of them in its own mapping, given back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Parts& p = *parts_;
    p.clips.Start(SoundWorkers());
    if (!p.sdl.emplace().ok) return false;
    SDL_StopTextInput();
    placeFile_ = (std::filesystem::path(options_.filesDir.empty() ? PreferencePath() : options_.filesDir) / kWindowPlaceFile).string();
    const std::optional<WindowPlace> last = options_.rememberPlace ? LoadWindowPlace(placeFile_) : std::nullopt;
    if (!p.window.emplace().Open(options_, last)) return false;
    p.stage.emplace(*p.window, p.clips, options_);
    assets::RegisterCatalogue();
    return true;
}

void WindowBackend::Loop(const FrameStep& step) {
    Stage& stage = *parts_->stage;
    Window& window = *parts_->window;
    TextEntry typing;
    double backlog = 0;
    auto last = Clock::now();
    bool firstFrame = true;
    Uint64 resizedAt = 0;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.ToggleFullscreen();
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window.Resize();
                resizedAt = SDL_GetTicks64();
            }
            typing.Handle(e);
            stage.input.Handle(e, window.points(), window.pixels());
        }
        if (resizedAt && SDL_GetTicks64() - resizedAt > kResizeSettleMs) {
            resizedAt = 0;
            const double wanted = TextureStore::DensityFor(Screen::width(), Screen::height());
            if (wanted > stage.textures.density() * 1.15 || wanted < stage.textures.density() * 0.6)
                stage.textures.Reset(wanted, Painters());
        }
        typing.Follow(window);
        stage.input.SetTyping(typing.active());

        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        stage.audio.Pump(elapsed);
        backlog = std::min(backlog + elapsed, kMaxStepsPerDraw * static_cast<double>(Time::kStep));
        int steps = static_cast<int>(backlog / Time::kStep);
        if (firstFrame || options_.unpaced) steps = std::max(steps, 1);
        backlog = std::max(0.0, backlog - steps * static_cast<double>(Time::kStep));

        bool drew = false;
        for (int s = 0; s < steps && running; ++s) {
            const long long next = Time::frameCount() + 1;
            const auto shot = std::find_if(options_.screenshots.begin(), options_.screenshots.end(),
                                           [next](const Screenshot& sc) { return sc.frame == next; });
            const bool render = options_.unpaced ? (shot != options_.screenshots.end() || next % 10 == 0)
                                                 : (s == steps - 1 || shot != options_.screenshots.end());
            if (!step(stage.input.NextFrame(), render)) {
                running = false;
                break;
            }
            drew = drew || render;
            for (const auto& sc : options_.screenshots)
                if (sc.frame == Time::frameCount() && !stage.Capture(sc.path)) failed_ = true;
        }
        if (drew) {
            window.Present();
            if (options_.presented) options_.presented();
            if (firstFrame) {
                firstFrame = false;
                LogInfo("first frame " + std::to_string(std::lround(Millis(g_processStart, Clock::now()))) + " ms after start");
                stage.AfterFirstFrame();
            }
        }
        stage.textures.AdoptPainted(kUploadsPerTurn);
        // Sleep until the next step is due rather than waking every millisecond to look: each
        // wake-up costs a switch and a poll of the display for nothing.
        if (steps == 0 && !options_.unpaced)
            SDL_Delay(static_cast<Uint32>(std::max(1.0, std::floor((Time::kStep - backlog) * 1000.0))));
    }
}

void WindowBackend::Close() {
    if (options_.rememberPlace && parts_->window && parts_->window->IsOpen() && !SaveWindowPlace(placeFile_, parts_->window->Place()))
        LogWarning("the window's size and place could not be kept in " + placeFile_);
    parts_->stage.reset();
    parts_->window.reset();
    parts_->sdl.reset();
}

int RunWindow(const WindowOptions& options, const std::function<void()>& boot) {
    WindowBackend backend(options);
    int exitCode = 0;
    if (backend.Open()) {
        try {
            boot();
            backend.Loop([&options](const InputFrame& live, bool draw) {
                InputFrame frame = live;
                if (options.maxFrames >= 0 && Time::frameCount() >= options.maxFrames) return false;
                if (Application::quitRequested()) return false;
                if (options.scriptedInput && !options.scriptedInput(frame)) return false;
                Runtime::Step(frame, draw);
                return true;
            });
        } catch (const std::exception& e) {
            std::cerr << "bolubo: start-up failed: " << e.what() << '\n';
            exitCode = 1;
        }
    } else {
        exitCode = 1;
    }
    Runtime::Shutdown();
    backend.Close();
    return backend.failed() ? 1 : exitCode;
}

}  // namespace engine::sdl

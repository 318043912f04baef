#include "platform/web/browser_page.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/assets/catalogue.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/clip_bank.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/input_collector.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_store.h"
#include "platform/share.h"
#include "platform/url.h"
#include "platform/web/atlas_layout.h"
#include "platform/web/browser_services.h"
#include "platform/web/page_probe.h"
#include "platform/web/text_field.h"

// The page's size in CSS pixels.
EM_JS(int, bolubo_js_page_width, (), { return Math.max(1, Math.round(window.innerWidth || 360)); });
EM_JS(int, bolubo_js_page_height, (), { return Math.max(1, Math.round(window.innerHeight || 640)); });
// Marks the page once the first frame is on the canvas (tests and the start-up benchmark read it),
// and once the browser has shown it: the next animation frame begins after the browser has taken
// the canvas's picture (with software WebGL that holds its drawing work).
EM_JS(void, bolubo_js_first_frame, (), {
    Module.boluboFirstFrame = performance.now();
    requestAnimationFrame(() => { Module.boluboFirstFrameShown = performance.now(); });
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// library.js: what SDL's browser code needs of emscripten's helpers.
extern "C" void bolubo_js_require_helpers();

// Whether the page's own start-up work is over: the service worker's copy of the build made (or
// given up), set by boot.js.
EM_JS(int, bolubo_js_offline_copy_settled, (), { return Module.boluboOfflineSettled ? 1 : 0; });
// The start-up work is done (Module.boluboStartedUp, ms): the turns so far are kept apart as
// Module.boluboStartUpTurns, and Module.boluboTurns counts afresh from the next turn on.
EM_JS(void, bolubo_js_started_up, (), {
    Module.boluboStartedUp = performance.now();
    Module.boluboStartUpTurns = Module.boluboTurns || null;
    Module.boluboTurns = null;
});

// Turn times for the benchmark and anyone profiling a phone (Module.boluboTurns): counts, the
// slowest turns with where their time went (ms: before the steps, the steps' logic and drawing,
// presenting, texture uploads, the files' write-back; the longest step), and the gaps between the
// starts of turns, each an animation frame (what the player sees: work outside the turns, the
// page's own or the browser's, shows there). The first turn of all (the first frame) is kept apart
// as Module.boluboFirstTurn: start-up has its own measure.
EM_JS(void, bolubo_js_turn_took, (double began, double ms, int steps, int frame, const double* parts), {
    const names = ["before", "logic", "draw", "present", "uploads", "files", "longestStep"];
    const split = {frame: frame, ms: ms, steps: steps, began: began};
    names.forEach((name, i) => { split[name] = HEAPF64[(parts >> 3) + i]; });
    if (!Module.boluboFirstTurn) {
        Module.boluboFirstTurn = split;
        Module.boluboLastTurnBegan = began;
        return;
    }
    const t = Module.boluboTurns = Module.boluboTurns || {turns: 0, steps: 0, over50: 0, longest: 0, total: 0, slowest: [],
                                                          began: began, longestGap: 0, gapsOver50: 0, longestGapAt: 0,
                                                          longestGapFrame: 0, gaps: []};
    if (t.turns > 0) {
        const gap = began - Module.boluboLastTurnBegan;
        if (gap > 50) {
            t.gapsOver50++;
            if (t.gaps.length < 50) t.gaps.push([Module.boluboLastTurnBegan, gap, frame]);
        }
        if (gap > t.longestGap) { t.longestGap = gap; t.longestGapAt = began; t.longestGapFrame = frame; }
    }
    Module.boluboLastTurnBegan = t.lastBegan = began;
    t.turns++;
    t.steps += steps;
    t.total += ms;
    if (ms > 50) t.over50++;
    if (ms > t.longest) t.longest = ms;
    t.slowest.push(split);
    t.slowest.sort((a, b) => b.ms - a.ms);
    if (t.slowest.length > 5) t.slowest.pop();
});

namespace engine::web {
namespace {

constexpr int kMaxStepsPerTurn = 5;  // a longer stall is dropped, not caught up
constexpr int kUploadsPerTurn = 8;   // decoded atlas sprites taken into textures per turn
// A turn past this draws the step it is on (or, after a long undrawn step, nothing) and leaves its
// other steps, the uploads and the files' write-back to the turns after it, so that long steps
// do not pile up in one frame.
constexpr double kTurnBudgetMs = 25;
// Start-up work still going after this long is not waited for any more.
constexpr double kStartUpWaitMs = 20000;

BrowserPage* g_page = nullptr;

// SDL links a shader program the first time a kind of drawing is used (a fill, each texture
// format, into a texture or onto the canvas), and the browser's WebGL then waits for the link
// to finish: tens of milliseconds in the frame that first draws that way. Every kind the frames
// use is drawn once now, off screen, before the first frame.
void WarmUpDrawing(SDL_Renderer* renderer) {
    std::array<Uint32, 16> white;
    white.fill(0xffffffffu);
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
    SDL_Texture* pictures[] = {SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 4, 4),
                               SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4), target};
    for (SDL_Texture* t : pictures) {
        if (!t) continue;
        if (t != target) SDL_UpdateTexture(t, nullptr, white.data(), 16);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect pixel{0, 0, 1, 1};
    const SDL_FRect turned{0, 0, 1, 1};
    for (SDL_Texture* into : {target, static_cast<SDL_Texture*>(nullptr)}) {
        SDL_SetRenderTarget(renderer, into);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer, &pixel);
        for (SDL_Texture* t : pictures) {
            if (!t || t == into) continue;
            SDL_RenderCopy(renderer, t, nullptr, &pixel);
            SDL_RenderCopyExF(renderer, t, nullptr, &turned, 30, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : pictures)
        if (t) SDL_DestroyTexture(t);
}

}  // namespace

struct BrowserPage::State {
    explicit State(PersistentFiles& f) : files(f), device(f.folder()) {}
    PersistentFiles& files;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Point pixels{1, 1};
    std::unique_ptr<sdl::ClipBank> clips;
    std::unique_ptr<sdl::TextureStore> textures;
    std::unique_ptr<sdl::TextRenderer> text;
    std::unique_ptr<sdl::FrameRenderer> frames;
    std::unique_ptr<sdl::MixerAudio> audio;
    sdl::InputCollector input;
    BrowserDevice device;
    BrowserUrlOpener urls;
    std::unique_ptr<BrowserShareSheet> share;
    TextField typing;
    bool sdlStarted = false;
    bool visible = true;
    bool firstFrame = true;
    bool startedUp = false;
    bool holdUntilStartedUp = false;
    double opened = 0;  // ms
    double last = 0;  // ms
    double drawing = 0;  // ms spent in the render hook during this turn
    double backlog = 0;  // seconds
    const StepFunction* step = nullptr;  // the step of the turn in progress, or of the last one
    std::deque<SDL_Event> events;        // polled, not yet handed to a step
    StepFunction loopStep;               // Loop's
    std::function<int()> loopEnded;

    // Hands the waiting events to the input for the next step, up to a finger or button that
    // lifts after moving: the lift waits for the step after, so that the game sees the pointer
    // pressed where it last moved to for one frame, as it would have if the events had come a
    // frame apart. A quick swipe lets go within the frame of its last move; without this its
    // last sweep would vanish into the release.
    void FeedStep() {
        SDL_Event polled;
        while (SDL_PollEvent(&polled)) events.push_back(polled);
        bool moved = false;
        while (!events.empty()) {
            const SDL_Event& e = events.front();
            const bool lift = e.type == SDL_FINGERUP || e.type == SDL_MOUSEBUTTONUP;
            if (lift && moved) break;
            moved = moved || e.type == SDL_FINGERMOTION || e.type == SDL_MOUSEMOTION;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize();
            input.Handle(e, points(), pixels);
            events.pop_front();
        }
    }

    // The atlas in textures, every sound back from the worker, the offline copy settled.
    bool StartUpWorkDone() const {
        return textures->adoptedAll() && clips->allReady() && bolubo_js_offline_copy_settled() != 0;
    }
    void FollowStartUp(double now) {
        if (startedUp || firstFrame) return;
        const bool late = now - opened > kStartUpWaitMs;
        if (!StartUpWorkDone() && !late) return;
        if (late) LogWarning("the page's start-up work is not done after " + std::to_string(kStartUpWaitMs / 1000) + " s; going on");
        startedUp = true;
        bolubo_js_started_up();
    }

    SDL_Point points() const {
        SDL_Point p{1, 1};
        SDL_GetWindowSize(window, &p.x, &p.y);
        return p;
    }
    void Resize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        pixels = {std::max(w, 1), std::max(h, 1)};
        SetScreenSize(pixels.x, pixels.y);
        SetProbeScale(points(), pixels);
    }
    // The current frame drawn again into a texture and written as a PNG.
    bool Capture(const std::string& path) {
        SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixels.x, pixels.y);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixels.x, pixels.y, 32, SDL_PIXELFORMAT_ARGB8888);
        bool read = false;
        if (target && surface && SDL_SetRenderTarget(renderer, target) == 0) {
            frames->Draw();
            read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
        }
        SDL_SetRenderTarget(renderer, nullptr);
        const bool saved = read && IMG_SavePNG(surface, path.c_str()) == 0;
        if (!saved) LogError("screen capture to " + path + " failed: " + (read ? IMG_GetError() : SDL_GetError()));
        if (surface) SDL_FreeSurface(surface);
        if (target) SDL_DestroyTexture(target);
        return saved;
    }
    // Hidden: the game sees one frame without focus now, since the browser stops animating a
    // hidden page; then what it saved goes to IndexedDB.
    void VisibilityChanged(bool nowVisible) {
        if (nowVisible == visible) return;
        visible = nowVisible;
        if (!visible && step) {
            InputFrame f = input.NextFrame();
            f.focused = false;
            (*step)(f, false);
            files.WriteBack();
        }
        last = emscripten_get_now();
        backlog = 0;
    }
};

BrowserPage::BrowserPage(PersistentFiles& files) : s_(std::make_unique<State>(files)) {}
BrowserPage::~BrowserPage() { Close(); }

std::string BrowserPage::Open() {
    State& s = *s_;
    bolubo_js_require_helpers();
    // The sound is made from the start, beside the game.
    s.clips = std::make_unique<sdl::ClipBank>();
    s.clips->Start(1);

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keys stay with the page's own fields (name entry) unless the canvas has the focus.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return std::string("cannot start SDL: ") + SDL_GetError();
    s.sdlStarted = true;
    if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
    IMG_Init(IMG_INIT_PNG);
    SDL_StopTextInput();

    s.window = SDL_CreateWindow("Bolubo Puzzle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, bolubo_js_page_width(),
                                bolubo_js_page_height(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return std::string("cannot open the canvas: ") + SDL_GetError();
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) {
        LogInfo("no WebGL: drawing with SDL's software renderer");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!s.renderer) return std::string("cannot draw on the canvas: ") + SDL_GetError();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) LogInfo(std::string("renderer: ") + info.name);
    s.Resize();

    WarmUpDrawing(s.renderer);
    s.textures = std::make_unique<sdl::TextureStore>(s.renderer);
    s.textures->Reset(sdl::TextureStore::DensityFor(Screen::width(), Screen::height()), 0);
    // The first screens' pictures (their pages were decoded before the program started) become
    // textures now, before the first frame, instead of in the frames that first show them.
    for (const char* name : FirstScreenSprites()) s.textures->Find(name);
    s.text = std::make_unique<sdl::TextRenderer>(s.renderer);
    // Both weights of the font opened now (the font ships with the page), not in the first
    // frames that letter something.
    for (bool bold : {false, true}) s.text->Measure("Bolubo ボルボ 漢字", 32, bold, 0);
    s.frames = std::make_unique<sdl::FrameRenderer>(s.renderer, *s.textures, *s.text);
    s.audio = std::make_unique<sdl::MixerAudio>(*s.clips);
    s.share = std::make_unique<BrowserShareSheet>([this](const std::string& path) { return s_->Capture(path); });
    SetAudioDevice(s.audio.get());
    SetDeviceServices(&s.device);
    SetUrlOpener(&s.urls);
    SetShareSheet(s.share.get());
    assets::RegisterCatalogue();
    Runtime::SetRenderHook([this] {
        const double began = emscripten_get_now();
        SDL_SetRenderTarget(s_->renderer, nullptr);
        s_->frames->Draw();
        s_->drawing += emscripten_get_now() - began;
    });

    g_page = this;
    emscripten_set_visibilitychange_callback(nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
        if (g_page) g_page->s_->VisibilityChanged(!e->hidden);
        return false;
    });
    s.last = s.opened = emscripten_get_now();
    return {};
}

void BrowserPage::HoldUntilStartedUp() { s_->holdUntilStartedUp = true; }

bool BrowserPage::Turn(const StepFunction& step) {
    State& s = *s_;
    const double began = emscripten_get_now();
    s.step = &step;
    bool running = true;
    s.FeedStep();
    s.typing.Follow(s.points(), s.pixels);
    s.input.SetTyping(s.typing.active());
    s.share->Pump();

    const double now = emscripten_get_now();
    const double elapsed = std::max(0.0, (now - s.last) / 1000.0);
    s.last = now;
    s.audio->Pump(elapsed);
    s.FollowStartUp(now);
    s.backlog = std::min(s.backlog + elapsed, kMaxStepsPerTurn * static_cast<double>(Time::kStep));
    int steps = static_cast<int>(s.backlog / Time::kStep);
    if (s.firstFrame) steps = std::max(steps, 1);
    else if (s.holdUntilStartedUp && !s.startedUp) steps = 0, s.backlog = 0;  // the first frame stands meanwhile
    s.backlog = std::max(0.0, s.backlog - steps * static_cast<double>(Time::kStep));

    const double stepping = emscripten_get_now();
    s.drawing = 0;
    bool drew = false;
    double longestStep = 0;
    for (int i = 0; i < steps && running; ++i) {
        const double stepBegan = emscripten_get_now();
        if (i > 0) s.FeedStep();
        InputFrame f = s.input.NextFrame();
        f.focused = f.focused && s.visible;
        const bool late = stepBegan - began > kTurnBudgetMs;
        const bool draw = i == steps - 1 || late;
        running = step(f, draw);
        drew = drew || draw;
        longestStep = std::max(longestStep, emscripten_get_now() - stepBegan);
        // A step that ran long (a scene being built) ends the turn even undrawn: the picture
        // stays one more turn, and the page's sound and touches get their turn in between.
        const bool over = !draw && emscripten_get_now() - began > kTurnBudgetMs;
        if ((draw || over) && i < steps - 1) {
            s.backlog = std::min(s.backlog + (steps - 1 - i) * static_cast<double>(Time::kStep),
                                 kMaxStepsPerTurn * static_cast<double>(Time::kStep));
            steps = i + 1;
        }
    }
    const double presenting = emscripten_get_now();
    if (drew) {
        SDL_RenderPresent(s.renderer);
        if (s.firstFrame) {
            s.firstFrame = false;
            bolubo_js_first_frame();
        }
    }
    const double uploading = emscripten_get_now();
    if (uploading - began < kTurnBudgetMs) s.textures->AdoptPainted(kUploadsPerTurn);
    const double writing = emscripten_get_now();
    if (writing - began < kTurnBudgetMs) s.files.WriteBackIfChanged();
    const double ended = emscripten_get_now();
    const double parts[] = {stepping - began, presenting - stepping - s.drawing, s.drawing, uploading - presenting,
                            writing - uploading, ended - writing, longestStep};
    bolubo_js_turn_took(began, ended - began, steps, static_cast<int>(Time::frameCount()), parts);
    return running;
}

void BrowserPage::Loop(StepFunction step, std::function<int()> ended) {
    s_->loopStep = std::move(step);
    s_->loopEnded = std::move(ended);
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* page = static_cast<BrowserPage*>(self);
            if (page->Turn(page->s_->loopStep)) return;
            emscripten_cancel_main_loop();
            const int code = page->s_->loopEnded ? page->s_->loopEnded() : 0;
            EM_ASM({ if (Module.onExit) Module.onExit($0); }, code);
        },
        this, 0, false);
}

void BrowserPage::Close() {
    State& s = *s_;
    if (g_page == this) {
        emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
        g_page = nullptr;
    }
    s.step = nullptr;
    Runtime::SetRenderHook(nullptr);
    if (s.audio) {
        SetAudioDevice(nullptr);
        SetDeviceServices(nullptr);
        SetUrlOpener(nullptr);
        SetShareSheet(nullptr);
    }
    s.files.WriteBack();
    s.frames.reset();
    s.text.reset();
    s.textures.reset();
    s.audio.reset();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    if (s.sdlStarted) {
        IMG_Quit();
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
        s.sdlStarted = false;
    }
}

}  // namespace engine::web

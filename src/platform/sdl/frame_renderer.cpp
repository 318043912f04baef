/*
 * Draws a frame through an SDL renderer: backdrop canvases, then the world's sprites and texts,
 * then the remaining canvases on top. Each object becomes a quad in screen pixels with y upwards,
 * its own and its ancestors' animation poses are folded in, and the painter flips y and issues the
 * copies. With a software renderer, scaled and turned pictures come from a transform cache built
 * from the texture store's pictures. The two must stay in step, so released textures, a new store
 * generation and a change of scene are all passed on to the cache.
 */
#include "platform/internal/engine.h"
#include "platform/sdl/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_store.h"
#include "platform/sdl/transform_cache.h"
#include "platform/ui.h"

namespace engine::sdl {
namespace {

// A drawn rectangle in screen pixels (origin lower left): centre, size, turn (degrees,
// counter-clockwise) and the opacity gathered from animation poses.
struct Quad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angle = 0;
    float alpha = 1;
    bool flipX = false, flipY = false;
};

// Null means there is no pose to apply: no animator, one that is not active and enabled, or one
// without a controller.
const AnimPose* PoseOf(const GameObject& g) {
    const auto* a = g.GetComponent<Animator>();
    if (!a || !a->isActiveAndEnabled() || !a->controller()) return nullptr;
    return &a->pose();
}

// Applies a pose about a pivot: scale and turn around it, then the offset (pixels per unit of
// the pose's offsets given by offsetScale).
void ApplyPose(Quad& q, const AnimPose& pose, Vec2 pivot, float offsetScale) {
    // A negative scale mirrors the centre across the pivot, while the size stays positive and the
    // sign goes into the flip flags. With the centre 10 px right of the pivot and a scale.x of -2,
    // the centre lands 20 px to the left, the width doubles and flipX toggles.
    float dx = (q.cx - pivot.x) * pose.scale.x, dy = (q.cy - pivot.y) * pose.scale.y;
    if (pose.rotation != 0) {
        const float r = pose.rotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
        const float rx = dx * c - dy * s, ry = dx * s + dy * c;
        dx = rx;
        dy = ry;
    }
    q.cx = pivot.x + dx + pose.offset.x * offsetScale;
    q.cy = pivot.y + dy + pose.offset.y * offsetScale;
    q.w *= std::fabs(pose.scale.x);
    q.h *= std::fabs(pose.scale.y);
    if (pose.scale.x < 0) q.flipX = !q.flipX;
    if (pose.scale.y < 0) q.flipY = !q.flipY;
    q.angle += pose.rotation;
    q.alpha *= pose.alpha;
}

// Poses of the animated ancestors move their children with them.
template <class PivotOf>
void ApplyAncestorPoses(const GameObject& g, Quad& q, PivotOf pivotOf, float offsetScale) {
    // Goes from the nearest parent outwards. The order matters, because each pose scales and turns
    // the centre that the poses before it have left.
    for (Transform* p = g.transform().parent(); p; p = p->parent())
        if (const AnimPose* pose = PoseOf(p->gameObject())) ApplyPose(q, *pose, pivotOf(p->gameObject()), offsetScale);
}

// Clamping comes before the conversion, so a colour above 1 stays at 255 instead of wrapping round
// in eight bits.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Bytes of made poses: three screens' worth, so the budget follows what the window shows (two
// stretched backdrops crossing and the field's poses).
size_t TransformBudget() { return static_cast<size_t>(std::max(Screen::width(), 1)) * static_cast<size_t>(std::max(Screen::height(), 1)) * 4 * 3; }

struct Painter {
    SDL_Renderer* renderer;
    float screenHeight;
    TransformCache* transforms;  // null: the renderer scales and turns copies itself

    // Quads have their origin at the lower left, SDL at the upper left. On a 720 px high screen, a
    // quad with cy 100 and h 40 gets its top at 720 - 100 - 20 = 600.
    SDL_FRect Box(const Quad& q) const { return {q.cx - q.w * 0.5f, screenHeight - q.cy - q.h * 0.5f, q.w, q.h}; }

    // SDL keeps blend mode and tint on the texture itself, so they are set anew before drawing.
    // This also undoes the SDL_BLENDMODE_NONE that an earlier opaque copy of the same texture has
    // left behind.
    void Tint(SDL_Texture* t, Color c, float alpha) const {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(t, Byte(c.a * alpha));
    }

    // A texture pixel for pixel, centred on the quad; a picture without holes that is drawn
    // fully opaque replaces what is behind it instead of blending.
    void Blit(SDL_Texture* t, int w, int h, const Quad& q, bool replace) const {
        if (replace) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        const SDL_Rect dst{static_cast<int>(std::lround(q.cx - w * 0.5f)), static_cast<int>(std::lround(screenHeight - q.cy - h * 0.5f)), w, h};
        SDL_RenderCopy(renderer, t, nullptr, &dst);
    }

    // A sprite as the quad says. Upright at its own size it is copied as it is; otherwise the
    // software renderer takes a made pose, and any other renderer scales and turns it itself.
    void Sprite(const SpriteTexture& s, const Quad& q, Color c, float alpha) const {
        if (q.w <= 0 || q.h <= 0) return;
        Tint(s.texture, c, alpha);
        const bool solid = s.opaque && c.a * alpha >= 1.0f;
        // Whole degrees brought into 0 to 359: -90.4 rounds to -90 and becomes 270. The second
        // remainder is for angles that were not negative, which the added 360 would push past the
        // range.
        const int degrees = static_cast<int>(((std::lround(q.angle) % 360) + 360) % 360);
        const bool plain = degrees == 0 && !q.flipX && !q.flipY;
        // Less than 0.75 px of difference counts as the picture's own size: a 100 px picture asked
        // for at 100.6 is copied unscaled, which spares both the scaling and a cache entry.
        if (plain && std::fabs(q.w - static_cast<float>(s.width)) < 0.75f && std::fabs(q.h - static_cast<float>(s.height)) < 0.75f) {
            Blit(s.texture, s.width, s.height, q, solid);
            return;
        }
        if (transforms) {
            // The key holds whole pixels and whole degrees, so poses that differ by less share one
            // made picture.
            const TransformCache::Pose pose{s.texture, static_cast<int>(std::lround(q.w)), static_cast<int>(std::lround(q.h)), degrees,
                                            q.flipX, q.flipY};
            if (const TransformCache::Made* made = transforms->Get(s, pose)) {
                Tint(made->texture, c, alpha);
                // A turned picture generally does not fill its upright bounding box, so only an
                // unturned one may replace what lies behind it.
                Blit(made->texture, made->width, made->height, q, solid && degrees == 0);
                return;
            }
        }
        // Also reached when the cache yields no made pose; the renderer then does the scaling and
        // turning after all.
        Copy(s.texture, nullptr, q);
    }

    void Copy(SDL_Texture* t, const SDL_Rect* src, const Quad& q) const {
        if (q.w <= 0 || q.h <= 0) return;
        const SDL_FRect dst = Box(q);
        const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
        // Quad angles run counter-clockwise and SDL's clockwise, hence the minus sign. The null
        // centre turns the picture about the middle of dst.
        SDL_RenderCopyExF(renderer, t, src, &dst, -q.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }

    // A picture with fixed corners stretched over an upright rectangle. The nine pieces meet on
    // whole pixels: each edge is rounded once and shared by the pieces on both sides of it, since
    // a renderer that rounds each piece's position and size on its own leaves gaps between them.
    void Sliced(const SpriteTexture& s, const Quad& q, float sliceScreen) const {
        const SDL_FRect d = Box(q);
        // The slice is given in the entry's units, and k converts it to texture pixels: an entry
        // 100 wide with slice 20, held as a 200 px texture, has 40 px corners.
        const float k = static_cast<float>(s.width) / static_cast<float>(s.entry->width);
        const int st = std::max(1, static_cast<int>(std::lround(s.entry->slice * k)));
        // Corners shrink to half the box at most, so opposite ones cannot overlap on a small
        // rectangle.
        const float sd = std::min({sliceScreen, d.w * 0.5f, d.h * 0.5f});
        const int sx[4] = {0, st, s.width - st, s.width};
        const int sy[4] = {0, st, s.height - st, s.height};
        auto px = [](float v) { return static_cast<int>(std::lround(v)); };
        // With x 10.4, width 30 and corners of 8.3, the edges fall on 10, 19, 32 and 40. The
        // columns are then 9, 13 and 8 px wide and meet exactly.
        const int dx[4] = {px(d.x), px(d.x + sd), px(d.x + d.w - sd), px(d.x + d.w)};
        const int dy[4] = {px(d.y), px(d.y + sd), px(d.y + d.h - sd), px(d.y + d.h)};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                const SDL_Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                // Pieces can come out empty, such as the middle column when the corners take up
                // the whole width; those are skipped.
                if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopy(renderer, s.texture, &src, &dst);
            }
    }
};

struct WorldItem {
    int order;
    float z;
    size_t sequence;
    GameObject* object;
};

// The nearest canvas wins, starting with one on the object itself; null when no ancestor has one.
Canvas* CanvasOf(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

// Whether a quad (turned about its centre) lies wholly outside `bounds`.
bool Outside(const Quad& q, float screenHeight, const SDL_Rect& bounds) {
    // The remainder makes full turns count as upright, so 360 or -720 degrees still get the tight
    // test.
    const bool upright = std::fabs(std::remainder(q.angle, 360.0f)) < 0.01f;
    // A turned quad is tested by its half diagonal, 25 px for a 30 by 40 quad. That covers it at
    // any angle: a quad just off the edge may still be drawn, but a visible one is not dropped.
    const float rx = upright ? q.w * 0.5f : std::hypot(q.w, q.h) * 0.5f, ry = upright ? q.h * 0.5f : rx;
    const float cy = screenHeight - q.cy;
    return q.cx + rx <= static_cast<float>(bounds.x) || q.cx - rx >= static_cast<float>(bounds.x + bounds.w) ||
           cy + ry <= static_cast<float>(bounds.y) || cy - ry >= static_cast<float>(bounds.y + bounds.h);
}

// The sprite drawn: the animation's frame when it shows one, else the component's own.
const std::string& DrawnSprite(const AnimPose* pose, const std::string& own) {
    // Returns a reference into the pose or the component, so the result must not outlive either.
    return pose && !pose->frame.empty() ? pose->frame : own;
}

// A lasting empty string, so that code choosing between a real name and none can bind a reference
// to it.
const std::string kNoName;

SDL_Rect ToSdl(const Rect& r, float screenHeight) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(screenHeight - r.y - r.height)),
            static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, TextureStore& textures, TextRenderer& text)
    : renderer_(renderer), textures_(textures), text_(text) {
    SDL_RendererInfo info{};
    // Other renderers leave transforms_ null, and the code below tests for that before using the
    // cache.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        transforms_ = std::make_unique<TransformCache>(renderer, TransformBudget());
    // A picture the store lets go takes its made poses with it (a new texture may take its place).
    textures_.OnRelease([this](SDL_Texture* t) {
        if (transforms_) transforms_->Forget(t);
    });
}

// The callback captures this, and the store is only referenced here, so it must be cleared before
// the renderer goes away.
FrameRenderer::~FrameRenderer() { textures_.OnRelease(nullptr); }

// Goes by enabled components and not by position, so sprites outside the view are listed too.
// Names may repeat or be empty.
std::vector<std::string> FrameRenderer::SpritesOnScreen() const {
    std::vector<std::string> names;
    for (GameObject* g : UI::DrawList())
        if (auto* image = g->GetComponent<Image>(); image && image->enabled()) names.push_back(DrawnSprite(PoseOf(*g), image->sprite));
    for (GameObject* g : Runtime::AllObjects()) {
        if (g->destroyPending() || !g->activeInHierarchy()) continue;
        if (auto* s = g->GetComponent<SpriteRenderer>(); s && s->enabled() && s->visible) names.push_back(DrawnSprite(PoseOf(*g), s->sprite));
    }
    return names;
}

void FrameRenderer::FollowScreen() {
    const Scene* scene = SceneManager::activeScene();
    const std::string& name = scene ? scene->name() : kNoName;
    // Both pointer and name are compared, since a new scene may be allocated at the address of the
    // old one. The stored pointer is only compared here, not followed, so it may outlive its
    // scene.
    if (scene == scene_ && name == sceneName_) return;
    const bool first = scene_ == nullptr && sceneName_.empty();
    scene_ = scene;
    sceneName_ = name;
    // The first scene has no predecessor whose pictures could be dropped.
    if (first) return;
    // The same list goes to the cache and the store, so both keep pictures for the same set of
    // names.
    const std::vector<std::string> needed = SpritesOnScreen();
    if (transforms_) transforms_->KeepLooseOnly(needed);
    textures_.KeepOnly(needed);
}

void FrameRenderer::Draw() {
    // Made poses derive from the store's textures, so a new generation makes them stale. They must
    // go before anything is drawn from them in this frame.
    if (transforms_ && texturesSeen_ != textures_.generation()) transforms_->Clear();
    texturesSeen_ = textures_.generation();
    FollowScreen();
    const float H = static_cast<float>(Screen::height());
    SDL_RenderSetClipRect(renderer_, nullptr);
    const Camera& cam = Camera::main();
    const SDL_Rect view = ToSdl(cam.pixelRect(), H);
    // Opaque fills replace; a blending fill costs the software renderer a blend per pixel.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect screen{0, 0, Screen::width(), Screen::height()};
    SDL_Rect shown{};
    // The black clear is needed only where the viewport leaves part of the screen bare. A view at
    // x 160 and 960 wide on a 1280 px screen leaves bars; one that covers the screen is painted
    // over entirely by the background fill, so the clear is saved.
    if (!SDL_IntersectRect(&view, &screen, &shown) || !SDL_RectEquals(&shown, &screen)) {  // bars beside the viewport
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, Byte(cam.background.r), Byte(cam.background.g), Byte(cam.background.b), 255);
    SDL_RenderFillRect(renderer_, &view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Backdrop canvases and the world share the camera's viewport.
    const std::vector<GameObject*> ui = UI::DrawList();
    size_t overlayStart = 0;
    SDL_RenderSetClipRect(renderer_, &view);
    // bounds_ is kept equal to the area being clipped to, so the Outside tests cull against what
    // can really show.
    bounds_ = view;
    // The split relies on the order of the draw list: the first object whose canvas has a
    // sortingOrder of 0 or more ends the backdrop pass, and everything from there on is drawn over
    // the world. An object met before that without a canvas counts as backdrop.
    for (; overlayStart < ui.size(); ++overlayStart) {
        Canvas* c = CanvasOf(*ui[overlayStart]);
        if (c && c->sortingOrder >= 0) break;
        DrawCanvasObject(*ui[overlayStart]);
    }
    DrawWorld();
    SDL_RenderSetClipRect(renderer_, nullptr);
    bounds_ = screen;
    for (size_t i = overlayStart; i < ui.size(); ++i) DrawCanvasObject(*ui[i]);
    text_.EndFrame();
    textures_.EndFrame();
    if (transforms_) transforms_->EndFrame();
}

void FrameRenderer::DrawWorld() {
    const Camera& cam = Camera::main();
    const Rect px = cam.pixelRect();
    // Half the height of the view at a distance of one unit; multiplied by the depth, it gives the
    // half height there.
    const float halfH = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
    const Painter paint{renderer_, static_cast<float>(Screen::height()), transforms_.get()};

    std::vector<WorldItem> items;
    size_t sequence = 0;
    for (GameObject* g : Runtime::AllObjects()) {
        if (g->destroyPending() || !g->activeInHierarchy()) continue;
        // The lowest int serves as the mark for nothing to draw. A visible sprite takes precedence
        // over a text on the same object, as it does in the drawing loop.
        const int order = [&] {
            if (auto* s = g->GetComponent<SpriteRenderer>(); s && s->enabled() && s->visible) return s->sortingOrder;
            if (auto* t = g->GetComponent<WorldText>(); t && t->enabled()) return t->sortingOrder;
            return std::numeric_limits<int>::min();
        }();
        if (order == std::numeric_limits<int>::min()) continue;
        items.push_back({order, g->transform().position().z, sequence++, g});
    }
    // Back to front: by sorting order, then the farther first, then creation order.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.z > b.z;
    });

    for (const WorldItem& item : items) {
        GameObject& g = *item.object;
        const Vec3 world = g.transform().position();
        const float depth = world.z - cam.position.z;
        // Skips what is behind the camera or almost at it, which also keeps the division below
        // away from zero.
        if (depth <= 0.01f) continue;
        // With a 60 degree field of view, a depth of 10 and a 720 px viewport this is 720 / (2 *
        // 10 * 0.577), about 62 px per unit.
        const float perUnit = px.height / (2.0f * depth * halfH);  // screen pixels per world unit here
        const Vec3 centre = cam.WorldToScreenPoint(world);
        auto pivotOf = [&](const GameObject& o) { return cam.WorldToScreenPoint(o.transform().position()).xy(); };

        if (auto* s = g.GetComponent<SpriteRenderer>(); s && s->enabled() && s->visible) {
            const AnimPose* pose = PoseOf(g);
            const std::string& name = DrawnSprite(pose, s->sprite);
            const SpriteInfo* info = Sprites::Find(name);
            if (!info) continue;
            const Vec3 scale = g.transform().lossyScale();
            Quad q;
            q.cx = centre.x;
            q.cy = centre.y;
            // A 100 px sprite at 100 pixels per unit and scale 0.5 is half a unit wide, so about
            // 31 px where a unit takes 62.
            q.w = std::fabs(info->width / info->pixelsPerUnit * scale.x) * perUnit;
            q.h = std::fabs(info->height / info->pixelsPerUnit * scale.y) * perUnit;
            // Two mirrorings cancel out: a flipped sprite under a negative scale is drawn the
            // normal way round.
            q.flipX = s->flipX != (scale.x < 0);
            q.flipY = scale.y < 0;
            q.angle = g.transform().rotation();
            if (pose) ApplyPose(q, *pose, centre.xy(), perUnit);
            ApplyAncestorPoses(g, q, pivotOf, perUnit);
            // Culling comes before the texture lookup, so a sprite that cannot be seen does not
            // ask the store for its picture.
            if (q.alpha * s->color.a <= 0 || Outside(q, paint.screenHeight, bounds_)) continue;
            if (const SpriteTexture* tex = textures_.Find(name)) paint.Sprite(*tex, q, s->color, q.alpha);
        } else if (auto* t = g.GetComponent<WorldText>()) {
            Quad q;
            q.cx = centre.x;
            q.cy = centre.y;
            // Only the height matters for a text: the box below has no size and merely marks the
            // point on which the text is centred. Poses still scale the height and add to the
            // angle.
            q.h = t->height * perUnit;
            if (const AnimPose* pose = PoseOf(g)) ApplyPose(q, *pose, centre.xy(), perUnit);
            ApplyAncestorPoses(g, q, pivotOf, perUnit);
            Color c = t->color;
            c.a *= q.alpha;
            const SDL_FRect box{q.cx, paint.screenHeight - q.cy, 0, 0};
            text_.Draw(t->text, q.h, true, TextAlign::Center, box, c, -(q.angle + g.transform().rotation()));
        }
    }
}

namespace {

// Backdrops are only ever drawn stretched: once the stretched pose is made it is drawn on its
// own and the picture it was made from is let go.
bool Loosens(const assets::SpriteEntry* entry, const TransformCache* transforms, const Image& image, const Quad& q) {
    // A loose pose is stored by name and size alone, without turn or flip, so only a full,
    // upright, unflipped picture qualifies.
    if (!entry || !transforms || image.fillAmount < 1.0f || q.flipX || q.flipY || std::fabs(q.angle) >= 0.01f) return false;
    return entry->kind == assets::ArtKind::Backdrop && entry->slice <= 0;
}

// Only the rows inside `bounds` are drawn, so a loose pose may keep only those.
bool DrawLoose(const TextureStore& textures, TransformCache* transforms, const std::string& name, const Image& image, const Quad& q,
               const Painter& paint, const SDL_Rect& bounds) {
    // True means the picture has been dealt with, even if no row of it shows; false sends the
    // caller down the ordinary path through the texture store.
    if (name.empty() || !Loosens(textures.EntryOf(name), transforms, image, q)) return false;
    const int w = static_cast<int>(std::lround(q.w)), h = static_cast<int>(std::lround(q.h));
    const int x = static_cast<int>(std::lround(q.cx - w * 0.5f)), y = static_cast<int>(std::lround(paint.screenHeight - q.cy - h * 0.5f));
    // Rows are counted from the picture's own top. A backdrop 1120 px high at y -200, within
    // bounds from 0 to 720, needs rows 200 to 920.
    const int from = std::clamp(bounds.y - y, 0, h), to = std::clamp(bounds.y + bounds.h - y, 0, h);
    if (from >= to) return true;
    const TransformCache::Made* made = transforms->LooseRows(name, w, h, from, to);
    if (!made) return false;
    paint.Tint(made->texture, image.color, q.alpha);
    // Must follow Tint, which sets the mode back to blending.
    if (made->opaque && image.color.a * q.alpha >= 1.0f) SDL_SetTextureBlendMode(made->texture, SDL_BLENDMODE_NONE);
    // The made picture may start below row 0 of the full pose, so its top row is added to the
    // position.
    const SDL_Rect dst{x, y + made->top, made->width, made->height};
    SDL_RenderCopy(paint.renderer, made->texture, nullptr, &dst);
    return true;
}

void Loosen(TextureStore& textures, TransformCache* transforms, const std::string& name, const SpriteTexture& tex, const Image& image,
            const Quad& q) {
    if (!Loosens(tex.entry, transforms, image, q)) return;
    const TransformCache::Pose pose{tex.texture, static_cast<int>(std::lround(q.w)), static_cast<int>(std::lround(q.h)), 0, false, false};
    // The source picture is let go only once the cache has taken the pose over. The texture behind
    // tex may be gone afterwards, so this call has to come after its last use.
    if (transforms->Loosen(pose, name)) textures.LetGo(name);
}

}  // namespace

// Draws an object's image, then its text, then its input field, all placed on the same posed quad
// so that they move together. The quad starts from the rectangle's screen area; the object's own
// pose is applied first, then those of its ancestors, with offsets scaled by the canvas factor.
void FrameRenderer::DrawCanvasObject(GameObject& g) {
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt) return;
    auto* image = g.GetComponent<Image>();
    auto* text = g.GetComponent<Text>();
    auto* field = g.GetComponent<InputField>();
    const bool hasImage = image && image->enabled();
    const bool hasText = text && text->enabled();
    const bool hasField = field && field->enabled();
    if (!hasImage && !hasText && !hasField) return;

    const float k = Canvas::ScaleFactor();
    const Painter paint{renderer_, static_cast<float>(Screen::height()), transforms_.get()};
    const Rect r = rt->ScreenRect();
    Quad q;
    q.cx = r.x + r.width * 0.5f;
    q.cy = r.y + r.height * 0.5f;
    q.w = std::fabs(r.width);
    q.h = std::fabs(r.height);
    q.angle = g.transform().rotation();
    const AnimPose* pose = PoseOf(g);
    if (pose) ApplyPose(q, *pose, rt->ScreenPivot(), k);
    auto pivotOf = [](const GameObject& o) {
        if (auto* prt = o.GetComponent<RectTransform>()) return prt->ScreenPivot();
        return o.transform().position().xy();
    };
    ApplyAncestorPoses(g, q, pivotOf, k);
    if (q.alpha <= 0) return;

    const std::string& name = !hasImage ? kNoName : DrawnSprite(pose, image->sprite);
    // A picture wholly outside (a backdrop waiting above the view) is not drawn, nor painted.
    if (hasImage && image->color.a > 0 && !Outside(q, paint.screenHeight, bounds_) && !DrawLoose(textures_, transforms_.get(), name, *image, q, paint, bounds_)) {
        const SpriteTexture* tex = name.empty() ? nullptr : textures_.Find(name);
        // An image without a sprite name, or whose picture is not found, falls back to the white
        // texture and so shows as its plain colour.
        SDL_Texture* t = tex ? tex->texture : textures_.white();
        paint.Tint(t, image->color, q.alpha);
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        if (fill < 1.0f) {
            Quad part = q;
            part.w = q.w * fill;
            // Shrinking about the centre would pull in both ends, so the centre moves back along
            // the quad's own axis to hold the left end still. At 200 px and a fill of 0.25 the
            // part is 50 px wide and its centre moves 75 px.
            const float shift = (q.w - part.w) * 0.5f, a = q.angle * kDeg2Rad;
            part.cx -= shift * std::cos(a);
            part.cy -= shift * std::sin(a);
            int tw = 4, th = 4;
            SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
            // The source is cut by the same share, so the picture is revealed and not squeezed; at
            // least one column is kept, since a tiny fill would round down to none.
            const SDL_Rect src{0, 0, std::max(1, static_cast<int>(tw * fill)), th};
            if (fill > 0) paint.Copy(t, &src, part);
        } else if (tex && tex->entry->slice > 0 && std::fabs(q.angle) < 0.01f && !q.flipX && !q.flipY) {
            paint.Sliced(*tex, q, tex->entry->slice * k);
        } else if (tex) {
            paint.Sprite(*tex, q, image->color, q.alpha);
            Loosen(textures_, transforms_.get(), name, *tex, *image, q);
        } else if (std::fabs(q.angle) < 0.01f) {  // a plain colour
            const Color c = image->color;
            const SDL_FRect box = paint.Box(q);
            // An opaque colour can replace what is behind it. The blending mode is put back
            // afterwards because later fills, such as the caret, count on it.
            if (c.a * q.alpha >= 1.0f) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * q.alpha));
            SDL_RenderFillRectF(renderer_, &box);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        } else {
            // A rectangle fill cannot be turned, so a turned plain colour is drawn as the
            // stretched white texture, tinted above.
            paint.Copy(t, nullptr, q);
        }
    }
    const SDL_FRect box = paint.Box(q);
    // Text follows the vertical scale of the poses: a quad posed from 40 to 60 px high gives 1.5.
    // A rectangle without height keeps 1, avoiding a division by zero.
    const float poseScale = r.height != 0 ? q.h / std::fabs(r.height) : 1.0f;
    if (hasText) {
        Color c = text->color;
        c.a *= q.alpha;
        text_.Draw(text->text, text->fontSize * k * poseScale, text->bold, text->align, box, c, -q.angle);
    }
    if (hasField) {
        const bool empty = field->text.empty();
        Color c = field->color;
        if (empty) c.a *= 0.45f;
        c.a *= q.alpha;
        // Sizes come from the posed height: a field 100 px high gets 45 px text and 30 px of
        // padding at either side.
        const float size = q.h * 0.45f, pad = q.h * 0.3f;
        SDL_FRect inner{box.x + pad, box.y, std::max(0.0f, box.w - 2 * pad), box.h};
        text_.Draw(empty ? field->placeholder : field->text, size, false, TextAlign::Left, inner, c);
        // Half-second phases: shown from 0 to 499 ms, hidden from 500 to 999, and so on.
        if (field->focused && (SDL_GetTicks64() / 500) % 2 == 0) {  // a blinking caret after the text
            // With an empty field the placeholder is showing, so the caret stays at the start
            // instead of following that text.
            const SDL_Point extent = empty ? SDL_Point{0, 0} : text_.Measure(field->text, size, false, 0);
            const SDL_FRect caret{inner.x + static_cast<float>(extent.x) + 2, box.y + box.h * 0.22f, std::max(2.0f, size * 0.08f),
                                  box.h * 0.56f};
            SDL_SetRenderDrawColor(renderer_, Byte(field->color.r), Byte(field->color.g), Byte(field->color.b), Byte(q.alpha));
            SDL_RenderFillRectF(renderer_, &caret);
        }
    }
}

}  // namespace engine::sdl

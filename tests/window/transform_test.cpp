// Sprites scaled and turned in software, and the cache of poses made that way for the software
// renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sdl/art/transform.h"
#include "platform/sdl/texture_store.h"
#include "window/offscreen_renderer.h"
#include "platform/sdl/transform_cache.h"

namespace {

using engine::sdl::TransformCache;
using engine::sdl::art::Picture;
using engine::sdl::art::Transformed;

constexpr uint32_t kGrey = 0xff808080u, kRed = 0xffff0000u;

// A grey square with a red mark in the middle of its right edge.
Picture Marked(int size) {
    Picture p;
    p.width = p.height = size;
    p.pixels.assign(static_cast<size_t>(size) * size, kGrey);
    for (int y = size / 2 - 2; y < size / 2 + 2; ++y)
        for (int x = size - 4; x < size; ++x) p.pixels[static_cast<size_t>(y) * size + x] = kRed;
    return p;
}

uint32_t At(const Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; }
bool Reddish(uint32_t px) { return ((px >> 16) & 0xff) > 200 && ((px >> 8) & 0xff) < 80; }

TEST(SoftwareTransform, UprightAtItsOwnSizeKeepsEveryPixel) {
    const Picture p = Marked(16);
    const Picture same = Transformed(p, 16, 16, 0, false, false);
    ASSERT_EQ(same.width, 16);
    ASSERT_EQ(same.height, 16);
    for (size_t i = 0; i < p.pixels.size(); ++i)
        for (int shift : {0, 8, 16, 24})
            EXPECT_LE(std::abs(static_cast<int>((p.pixels[i] >> shift) & 0xff) - static_cast<int>((same.pixels[i] >> shift) & 0xff)), 1)
                << "pixel " << i;
}

TEST(SoftwareTransform, TurnsCounterClockwiseOnScreenAndMirrorsBeforeTurning) {
    struct Case {
        double degrees;
        bool flipX;
        int markX, markY;  // where the mark ends up, in a 32 x 32 result
    };
    const Case cases[] = {
        {0, false, 30, 16},   // right edge
        {90, false, 16, 1},   // up: screen rows run downwards
        {180, false, 1, 16},  // left
        {270, false, 16, 30}, // down
        {0, true, 1, 16},     // mirrored to the left edge
        {90, true, 16, 30},   // mirrored, then turned: down
    };
    const Picture p = Marked(32);
    for (const Case& c : cases) {
        const Picture t = Transformed(p, 32, 32, c.degrees, c.flipX, false);
        ASSERT_EQ(t.width, 32) << c.degrees;
        ASSERT_EQ(t.height, 32) << c.degrees;
        EXPECT_TRUE(Reddish(At(t, c.markX, c.markY))) << c.degrees << " flip " << c.flipX << ": " << std::hex << At(t, c.markX, c.markY);
        EXPECT_FALSE(Reddish(At(t, 16, 16))) << c.degrees;
    }
}

TEST(SoftwareTransform, ScaledUprightStaysOpaqueAndTurnedHasClearCorners) {
    const Picture p = Marked(20);
    const Picture big = Transformed(p, 30, 25, 0, false, false);
    ASSERT_EQ(big.width, 30);
    ASSERT_EQ(big.height, 25);
    for (uint32_t px : big.pixels) ASSERT_EQ(px >> 24, 0xffu);
    const Picture turned = Transformed(p, 20, 20, 45, false, false);
    EXPECT_EQ(turned.width, 29);  // 20 * sqrt(2), rounded up
    EXPECT_EQ(At(turned, 0, 0) >> 24, 0u);
    EXPECT_EQ(At(turned, turned.width / 2, turned.height / 2) >> 24, 0xffu);
}

// A sprite texture of one colour, as the store would hand it out.
struct Sprite {
    engine::sdl::SpriteTexture s;
    Sprite(SDL_Renderer* r, int w, int h) {
        s.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, kRed);
        SDL_UpdateTexture(s.texture, nullptr, pixels.data(), w * 4);
        s.width = w;
        s.height = h;
    }
    ~Sprite() { SDL_DestroyTexture(s.texture); }
};

TEST(TransformCache, SmallPosesAreMadeOnceAndLargeOnesOnlyWhenTheyHoldForTwoFrames) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TransformCache cache(r.renderer, 64u << 20);
    Sprite small(r.renderer, 48, 48), large(r.renderer, 400, 400);
    const TransformCache::Pose sway{small.s.texture, 50, 44, 6, false, false};
    const TransformCache::Made* made = cache.Get(small.s, sway);
    ASSERT_NE(made, nullptr);
    int w = 0, h = 0;
    engine::sdl::art::TurnedBounds(50, 44, 6, w, h);
    EXPECT_EQ(made->width, w);
    EXPECT_EQ(made->height, h);
    cache.EndFrame();
    EXPECT_EQ(cache.Get(small.s, sway), made) << "the same pose is not made again";

    const TransformCache::Pose zoom1{large.s.texture, 410, 410, 0, false, false}, zoom2{large.s.texture, 420, 420, 0, false, false};
    EXPECT_EQ(cache.Get(large.s, zoom1), nullptr) << "a large pose seen once is drawn by the renderer";
    cache.EndFrame();
    EXPECT_EQ(cache.Get(large.s, zoom2), nullptr) << "a zoom that changes every frame is never made";
    cache.EndFrame();
    cache.EndFrame();
    EXPECT_EQ(cache.Get(large.s, zoom2), nullptr) << "a frame in between starts the count again";
    cache.EndFrame();
    EXPECT_NE(cache.Get(large.s, zoom2), nullptr) << "two frames in a row: the pose holds";
    // A sprite texture that goes takes its poses with it, and only its own.
    ASSERT_EQ(cache.size(), 2u);
    const size_t largeBytes = static_cast<size_t>(420 * 420 * 4);
    cache.Forget(small.s.texture);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), largeBytes);
    cache.Forget(large.s.texture);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(TransformCache, StaysInBudgetDropsWhatGoesUnusedAndLeavesTheRendererAsItWas) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    const size_t pose = 40 * 40 * 4;
    TransformCache cache(r.renderer, pose * 8);
    Sprite sprite(r.renderer, 40, 40);
    const SDL_Rect clip{3, 4, 20, 20};
    SDL_RenderSetClipRect(r.renderer, &clip);
    for (int i = 0; i < 12; ++i) {
        ASSERT_NE(cache.Get(sprite.s, {sprite.s.texture, 40, 40, i + 1, false, false}), nullptr) << i;
        cache.EndFrame();
        EXPECT_LE(cache.bytes(), pose * 8 + pose * 2) << "within the budget, give or take the turned corners";
    }
    SDL_Rect now{};
    SDL_RenderGetClipRect(r.renderer, &now);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(r.renderer));
    EXPECT_TRUE(SDL_RectEquals(&now, &clip));
    EXPECT_EQ(SDL_GetRenderTarget(r.renderer), nullptr);
    // The newest poses are the ones kept; two seconds without a look and they go too.
    EXPECT_NE(cache.Get(sprite.s, {sprite.s.texture, 40, 40, 12, false, false}), nullptr);
    for (int i = 0; i < 100; ++i) cache.EndFrame();
    EXPECT_GT(cache.size(), 0u) << "not before";
    for (int i = 0; i < 60; ++i) cache.EndFrame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(TransformCache, ANewPoseOverBudgetTakesThePlaceOfPosesNotDrawnThisFrame) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    const size_t pose = 150 * 150 * 4;
    TransformCache cache(r.renderer, pose * 3);
    Sprite sprite(r.renderer, 100, 100);
    auto upright = [&](int size) { return TransformCache::Pose{sprite.s.texture, size, size, 0, false, false}; };
    // The last screen's poses.
    ASSERT_NE(cache.Get(sprite.s, upright(150)), nullptr);
    ASSERT_NE(cache.Get(sprite.s, upright(149)), nullptr);
    cache.EndFrame();
    // The next screen draws one of them again and makes two of its own: the other old one makes
    // room at once, not only when the frame ends.
    const TransformCache::Made* kept = cache.Get(sprite.s, upright(150));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(cache.Get(sprite.s, upright(148)), nullptr);
    ASSERT_NE(cache.Get(sprite.s, upright(147)), nullptr);
    EXPECT_LE(cache.bytes(), pose * 3);
    EXPECT_EQ(cache.size(), 3u);
    // What this frame has drawn stays even when nothing else can go; the frame's end then keeps
    // the budget.
    ASSERT_NE(cache.Get(sprite.s, upright(146)), nullptr);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.Get(sprite.s, upright(150)), kept) << "a pose drawn this frame is not made again";
    cache.EndFrame();
    EXPECT_LE(cache.bytes(), pose * 3);
}

// A backdrop's stretched pose stands on its own once loosened: its source can go, and the pose
// is still budgeted, aged and dropped like any other.
TEST(TransformCache, ALoosePoseOutlivesItsSourceAndStillCountsAndAges) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    const size_t pose = 200 * 200 * 4;
    TransformCache cache(r.renderer, pose * 3);
    Sprite sprite(r.renderer, 150, 150);
    const TransformCache::Pose stretched{sprite.s.texture, 200, 200, 0, false, false};
    EXPECT_FALSE(cache.Loosen(stretched, "backdrop")) << "nothing made yet";
    ASSERT_EQ(cache.Get(sprite.s, stretched), nullptr);
    cache.EndFrame();
    const TransformCache::Made* made = cache.Get(sprite.s, stretched);
    ASSERT_NE(made, nullptr);
    SDL_Texture* texture = made->texture;
    ASSERT_TRUE(cache.Loosen(stretched, "backdrop"));
    cache.Forget(sprite.s.texture);
    const TransformCache::Made* loose = cache.Loose("backdrop", 200, 200);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->texture, texture);
    EXPECT_EQ(cache.Loose("backdrop", 200, 201), nullptr) << "another size is another pose";
    EXPECT_EQ(cache.Loose("other", 200, 200), nullptr);
    EXPECT_EQ(cache.bytes(), pose);
    EXPECT_EQ(cache.size(), 1u);

    // Poses made for the next screen push it out when it was not drawn this frame.
    cache.EndFrame();
    for (int size : {199, 198, 197}) {
        ASSERT_EQ(cache.Get(sprite.s, {sprite.s.texture, size, size, 0, false, false}), nullptr);
    }
    cache.EndFrame();
    for (int size : {199, 198, 197}) ASSERT_NE(cache.Get(sprite.s, {sprite.s.texture, size, size, 0, false, false}), nullptr);
    EXPECT_EQ(cache.Loose("backdrop", 200, 200), nullptr) << "the oldest pose made room";
    EXPECT_LE(cache.bytes(), pose * 3);

    // Drawn on its own, it stays while drawn and goes two seconds after.
    ASSERT_TRUE(cache.Loosen({sprite.s.texture, 199, 199, 0, false, false}, "backdrop"));
    for (int i = 0; i < 800; ++i) {
        if (i < 100) {
            ASSERT_NE(cache.Loose("backdrop", 199, 199), nullptr) << i;
        }
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Loose("backdrop", 199, 199), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

// A new screen keeps the loose poses it draws; the last screen's go at once, with their bytes.
TEST(TransformCache, ANewScreenKeepsOnlyTheLoosePosesItNeeds) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TransformCache cache(r.renderer, 200 * 200 * 4 * 4);
    Sprite sprite(r.renderer, 150, 150);
    const char* names[3] = {"backdrop_a", "backdrop_b", "backdrop_c"};
    for (int i = 0; i < 3; ++i) {
        const TransformCache::Pose pose{sprite.s.texture, 200 - i, 200 - i, 0, false, false};
        ASSERT_EQ(cache.Get(sprite.s, pose), nullptr);
        cache.EndFrame();
        ASSERT_NE(cache.Get(sprite.s, pose), nullptr);
        ASSERT_TRUE(cache.Loosen(pose, names[i]));
    }
    const TransformCache::Pose small{sprite.s.texture, 30, 30, 0, false, false};
    ASSERT_NE(cache.Get(sprite.s, small), nullptr);
    cache.KeepLooseOnly({"backdrop_b", "some_button"});
    EXPECT_EQ(cache.Loose("backdrop_a", 200, 200), nullptr);
    EXPECT_NE(cache.Loose("backdrop_b", 199, 199), nullptr);
    EXPECT_EQ(cache.Loose("backdrop_c", 198, 198), nullptr);
    EXPECT_EQ(cache.size(), 2u) << "poses made from a sprite that stays are not the new screen's to judge";
    EXPECT_EQ(cache.bytes(), static_cast<size_t>(199 * 199 + 30 * 30) * 4);
}

std::vector<uint32_t> RowsOf(SDL_Renderer* renderer, SDL_Texture* t, int w, int h) {
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    SDL_SetRenderTarget(renderer, target);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &mode);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

// A loose pose of which only the lowest rows show keeps only those once they have shown for a
// second, pixel for pixel as they were; more of it showing asks for it to be made whole again.
TEST(TransformCache, ALoosePoseShowingOnlySomeRowsKeepsOnlyThose) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TransformCache cache(r.renderer, 200 * 200 * 4 * 4);
    Sprite sprite(r.renderer, 150, 150);
    std::vector<uint32_t> rows(150 * 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) rows[static_cast<size_t>(y) * 150 + x] = 0xff000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
    SDL_UpdateTexture(sprite.s.texture, nullptr, rows.data(), 150 * 4);
    const TransformCache::Pose stretched{sprite.s.texture, 200, 200, 0, false, false};
    ASSERT_EQ(cache.Get(sprite.s, stretched), nullptr);
    cache.EndFrame();
    const TransformCache::Made* whole = cache.Get(sprite.s, stretched);
    ASSERT_NE(whole, nullptr);
    const std::vector<uint32_t> before = RowsOf(r.renderer, whole->texture, 200, 200);
    ASSERT_TRUE(cache.Loosen(stretched, "backdrop"));

    for (int i = 0; i < 60; ++i) {
        const TransformCache::Made* shown = cache.LooseRows("backdrop", 200, 200, 150, 200);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->height, 200) << "not before the rows have held for a second";
        cache.EndFrame();
    }
    const TransformCache::Made* kept = cache.LooseRows("backdrop", 200, 200, 150, 200);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->top, 150);
    EXPECT_EQ(kept->height, 50);
    EXPECT_EQ(cache.bytes(), 200u * 50 * 4);
    const std::vector<uint32_t> after = RowsOf(r.renderer, kept->texture, 200, 50);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin() + 150 * 200));
    EXPECT_NE(cache.LooseRows("backdrop", 200, 200, 160, 200), nullptr) << "fewer rows are still held";
    EXPECT_EQ(cache.LooseRows("backdrop", 200, 200, 100, 200), nullptr) << "more rows: made again";
    EXPECT_EQ(cache.Loose("backdrop", 200, 200), nullptr) << "nor is it whole";

    // Made whole again, it takes the rows' place.
    ASSERT_EQ(cache.Get(sprite.s, stretched), nullptr);
    cache.EndFrame();
    ASSERT_NE(cache.Get(sprite.s, stretched), nullptr);
    ASSERT_TRUE(cache.Loosen(stretched, "backdrop"));
    EXPECT_NE(cache.Loose("backdrop", 200, 200), nullptr);
    EXPECT_EQ(cache.bytes(), 200u * 200 * 4);
}

}  // namespace

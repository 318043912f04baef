// The sprite textures: painted on first use or by background painters, whichever comes first,
// with the same pixels either way, started over cleanly when the density changes, and lettered
// in the language the player reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/sdl/art/painter.h"
#include "platform/sdl/texture_store.h"
#include "platform/text.h"
#include "window/offscreen_renderer.h"

namespace {

using engine::sdl::SpriteTexture;
using engine::sdl::TextureStore;

// The tests run TextureStore on an offscreen renderer: Reset sets the density and the number of
// painters, and Find hands out a sprite, painting it if need be. Kept pictures are told from
// repainted ones by comparing texture pointers, by the releases reported through OnRelease and by
// the byte and upload counts. PixelsOf supplies the content for comparison: it draws a texture
// into a target of the same size, reads that back, and then returns the renderer to its default
// target.
std::vector<uint32_t> PixelsOf(SDL_Renderer* renderer, const SpriteTexture& t) {
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.width, t.height);
    std::vector<uint32_t> out(static_cast<size_t>(t.width) * t.height);
    SDL_SetRenderTarget(renderer, target);
    // Without blending the copy carries colour and alpha over unchanged; blended, clear pixels
    // would mix with whatever the new target holds.
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, t.texture, nullptr, nullptr);
    // This reads the current target, so it has to come before the target is switched back.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), t.width * 4);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

TEST(TextureStore, ASpriteDrawnBeforeAnyPainterGotToItIsPaintedThenAndThere) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TextureStore store(r.renderer);
    store.Reset(0.5, 1);
    const SpriteTexture* poin = store.Find(engine::art::kPoinSprite[0]);
    ASSERT_NE(poin, nullptr);
    ASSERT_NE(poin->texture, nullptr);
    const auto* entry = engine::assets::FindSpriteEntry(engine::art::kPoinSprite[0]);
    ASSERT_NE(entry, nullptr);
    // The expected size follows the density PaintDensity gives for this entry, not the bare 0.5,
    // and a part of a pixel counts as a whole one: 10.5 becomes 11.
    const double d = engine::sdl::art::PaintDensity(*entry, 0.5);
    EXPECT_EQ(poin->width, static_cast<int>(std::ceil(entry->width * d)));
    EXPECT_EQ(poin->height, static_cast<int>(std::ceil(entry->height * d)));
    EXPECT_EQ(poin->entry, entry);
    EXPECT_EQ(store.Find(engine::art::kPoinSprite[0]), poin) << "a second look paints nothing new";
    EXPECT_EQ(store.Find("no_such_sprite"), nullptr);
}

TEST(TextureStore, PaintersAndFirstUseGiveTheSamePixels) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    const std::string walk = engine::art::PoinFrame(2, engine::art::PoinPose::Walk, 1);
    const char* names[] = {engine::art::kBackdrop[0], engine::art::kTitleLogo, walk.c_str()};
    TextureStore eager(r.renderer);
    eager.Reset(0.5, 4);
    eager.PaintEverything();
    const size_t all = eager.uploadedCount();
    EXPECT_GT(all, 100u);
    // Both stores share one renderer, so PixelsOf can read the textures of either.
    TextureStore lazy(r.renderer);
    lazy.Reset(0.5, 1);
    for (const char* name : names) {
        const SpriteTexture* a = eager.Find(name);
        const SpriteTexture* b = lazy.Find(name);
        ASSERT_TRUE(a && b) << name;
        ASSERT_EQ(a->width, b->width) << name;
        EXPECT_EQ(PixelsOf(r.renderer, *a), PixelsOf(r.renderer, *b)) << name;
        EXPECT_EQ(a->opaque, b->opaque) << name;
    }
    EXPECT_TRUE(eager.Find(engine::art::kBackdrop[0])->opaque);
    EXPECT_FALSE(eager.Find(engine::art::kPoinSprite[0])->opaque);
}

TEST(TextureStore, ResetWhilePaintersRunStartsOverAtTheNewDensity) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TextureStore store(r.renderer);
    store.Reset(0.5, 3);
    // Only the width is copied, because the pointer belongs to a state that the next Reset
    // discards.
    const int small = store.Find(engine::art::kTitleLogo)->width;
    store.Reset(1.0, 3);  // painters are mid-way: they stop, and nothing of theirs is kept
    EXPECT_EQ(store.uploadedCount(), 0u);
    const SpriteTexture* big = store.Find(engine::art::kTitleLogo);
    ASSERT_NE(big, nullptr);
    // Exact doubling needs a width that was not rounded up at the lower density: 101 would give 51
    // and then 101, not 102.
    EXPECT_EQ(big->width, small * 2);
    // Whatever the painters finish is taken a few at a time, and all of it in the end: what the
    // first screens show, and nothing more.
    ASSERT_GT(store.paintedAheadCount(), 3u);
    // The delay gives the painters time to finish, and the turn limit makes a stuck painter fail
    // the count below instead of hanging the test.
    for (int turn = 0; turn < 10000 && store.uploadedCount() < store.paintedAheadCount(); ++turn) {
        store.AdoptPainted(8);
        SDL_Delay(1);
    }
    EXPECT_EQ(store.uploadedCount(), store.paintedAheadCount());
    EXPECT_NE(store.Find(engine::art::kSplashLogo), nullptr);
    EXPECT_LT(store.paintedAheadCount(), engine::assets::SpriteCatalogue().size() / 10);
}

TEST(TextureStore, APictureNotDrawnForAWhileIsLetGoAndPaintedAgainWhenNextDrawn) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TextureStore store(r.renderer);
    store.Reset(0.5, 1);
    std::vector<SDL_Texture*> released;
    // The pointers are only compared, never drawn with, so it does not matter that their textures
    // are gone.
    store.OnRelease([&](SDL_Texture* t) { released.push_back(t); });
    const SpriteTexture* kept = store.Find(engine::art::kPoinSprite[1]);
    const SpriteTexture* left = store.Find(engine::art::kBackdrop[2]);
    ASSERT_TRUE(kept && left);
    // Taken now, since the entry may no longer hold this texture once it has been let go.
    SDL_Texture* leftTexture = left->texture;
    const std::vector<uint32_t> before = PixelsOf(r.renderer, *left);
    const size_t both = store.residentBytes();
    EXPECT_EQ(both, static_cast<size_t>(kept->width * kept->height + left->width * left->height) * 4);
    // The backdrop was last looked up before the loop; the 120 extra frames leave room for a
    // release that comes somewhat after the limit.
    for (unsigned long long f = 0; f < TextureStore::kUnusedFrames + 120; ++f) {
        store.Find(engine::art::kPoinSprite[1]);  // drawn every frame
        store.EndFrame();
    }
    // Exactly one release: the sprite looked up in each frame must not appear here.
    EXPECT_EQ(released, std::vector<SDL_Texture*>{leftTexture});
    EXPECT_EQ(store.residentBytes(), static_cast<size_t>(kept->width * kept->height) * 4);
    const SpriteTexture* again = store.Find(engine::art::kBackdrop[2]);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->texture, nullptr);
    EXPECT_EQ(PixelsOf(r.renderer, *again), before);
    EXPECT_EQ(store.residentBytes(), both);
}

// A new screen lets go at once of what the last one drew and it does not, and keeps the rest;
// a picture that shares its painting with a needed name stays.
TEST(TextureStore, ANewScreenLetsGoOfTheLastScreensPicturesAtOnce) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    TextureStore store(r.renderer);
    store.Reset(0.5, 1);
    std::vector<SDL_Texture*> released;
    store.OnRelease([&](SDL_Texture* t) { released.push_back(t); });
    const SpriteTexture* kept = store.Find(engine::art::kPoinSprite[1]);
    const SpriteTexture* old = store.Find(engine::art::kBackdrop[2]);
    const SpriteTexture* logo = store.Find(engine::art::kTitleLogo);
    ASSERT_TRUE(kept && old && logo);
    SDL_Texture* oldTexture = old->texture;
    SDL_Texture* logoTexture = logo->texture;
    SDL_Texture* keptTexture = kept->texture;
    const size_t keptBytes = static_cast<size_t>(kept->width * kept->height) * 4;
    // A name the catalogue does not know must do no harm in the list.
    store.KeepOnly({engine::art::kPoinSprite[1], "no_such_sprite"});
    // The order of release is not part of the rule, so both lists are sorted before they are
    // compared.
    std::sort(released.begin(), released.end());
    std::vector<SDL_Texture*> expected{oldTexture, logoTexture};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(released, expected);
    EXPECT_EQ(store.residentBytes(), keptBytes);
    EXPECT_EQ(store.Find(engine::art::kPoinSprite[1])->texture, keptTexture) << "not painted again";
    const SpriteTexture* again = store.Find(engine::art::kBackdrop[2]);
    ASSERT_NE(again, nullptr);
    // Only checked for being there: a new texture may get the address of the released one, so
    // comparing pointers would prove nothing.
    EXPECT_NE(again->texture, nullptr) << "painted again when drawn again";

    // Names that share one painting keep it through either name.
    const auto& catalogue = engine::assets::SpriteCatalogue();
    const engine::assets::SpriteEntry* first = nullptr;
    const engine::assets::SpriteEntry* twin = nullptr;
    // Stops at the first pair of entries with equal paint keys, as both loops end once twin is
    // set.
    for (size_t i = 0; i < catalogue.size() && !twin; ++i)
        for (size_t j = i + 1; j < catalogue.size() && !twin; ++j)
            if (engine::assets::PaintKeyOf(catalogue[i]) == engine::assets::PaintKeyOf(catalogue[j])) first = &catalogue[i], twin = &catalogue[j];
    // The checks above have already run by now; only the part about shared paintings is skipped.
    if (!twin) GTEST_SKIP() << "no two names share a painting";
    SDL_Texture* shared = store.Find(first->name)->texture;
    // Forgets the earlier releases, whose addresses may since have been used again, so the search
    // below sees only this KeepOnly.
    released.clear();
    // The texture was fetched through one name and is kept through the other.
    store.KeepOnly({twin->name});
    EXPECT_TRUE(std::find(released.begin(), released.end(), shared) == released.end());
    EXPECT_EQ(store.Find(first->name)->texture, shared);
}

// A switch of language repaints the pictures with words (the cache must not show the old words),
// whether painted on first use or all ahead, and keeps the rest.
TEST(TextureStore, ALanguageSwitchRepaintsTheLetteredPicturesAndOnlyThose) {
    OffscreenRenderer r;
    ASSERT_NE(r.renderer, nullptr) << SDL_GetError();
    const engine::assets::SpriteEntry* lettered = nullptr;
    for (const auto& e : engine::assets::SpriteCatalogue())
        if (engine::assets::LetteringVaries(e)) lettered = &e;
    ASSERT_NE(lettered, nullptr) << "no picture is lettered differently in English";
    const char* plain = engine::art::kPoinSprite[1];
    // One painter leaves the pictures to first use; four go with PaintEverything, so the switch
    // also meets pictures painted ahead.
    for (unsigned painters : {1u, 4u}) {
        // The language is global, so it is set before the store paints anything; each round also
        // ends in Japanese.
        engine::SetLanguage(engine::Language::Japanese);
        TextureStore store(r.renderer);
        store.Reset(0.5, painters);
        if (painters > 1) store.PaintEverything();
        // Looks the sprite up anew on each call: after SetLanguage the test tells the store
        // nothing, so the next Find has to bring the new words.
        auto pixels = [&](const char* name) { return PixelsOf(r.renderer, *store.Find(name)); };
        const auto japanese = pixels(lettered->name.c_str());
        SDL_Texture* plainTexture = store.Find(plain)->texture;
        const double d = engine::sdl::art::PaintDensity(*lettered, 0.5);
        // Compared with a direct call of the painter, so the store's picture must be right and not
        // merely different between languages.
        EXPECT_EQ(japanese, engine::sdl::art::Paint(*lettered, d, engine::Language::Japanese).pixels) << lettered->name;

        engine::SetLanguage(engine::Language::English);
        const auto english = pixels(lettered->name.c_str());
        EXPECT_NE(english, japanese) << lettered->name << " kept its Japanese words";
        EXPECT_EQ(english, engine::sdl::art::Paint(*lettered, d, engine::Language::English).pixels) << lettered->name;
        EXPECT_EQ(store.Find(plain)->texture, plainTexture) << "a picture without words is not painted again";

        engine::SetLanguage(engine::Language::Japanese);
        // Switching back must not leave the English picture in place.
        EXPECT_EQ(pixels(lettered->name.c_str()), japanese);
    }
}

}  // namespace

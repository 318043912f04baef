// The generated art and sound, without a window: every catalogue entry is made, the colours
// carry symbols of their own, and every clip sounds for exactly its catalogue length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/sdl/art/painter.h"
#include "platform/sdl/synth/synth.h"
#include "platform/sdl/synth/voices.h"

namespace fs = std::filesystem;
using engine::sdl::art::Picture;

namespace {

// Pixels hold alpha in the top byte, then red, green and blue: 0xff204060 gives 255.
uint32_t Alpha(uint32_t px) { return px >> 24; }

// Counts pixels with alpha above 32 of 255, so a faint haze does not pass for a painted picture.
size_t Opaque(const Picture& p) {
    size_t n = 0;
    for (uint32_t px : p.pixels) n += Alpha(px) > 32;
    return n;
}

// The pale symbol on a poin's belly: near-white pixels in the lower half of the picture.
std::vector<bool> SymbolMask(const Picture& p) {
    // One entry for each pixel of the lower half, row by row, so masks of equally large pictures
    // can be compared index by index.
    std::vector<bool> mask;
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.pixels[static_cast<size_t>(y) * p.width + x];
            const int r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // All three channels must be high, which leaves out the coloured body: 0xffff4040 has
            // red 255 but green 64 and is no part of the symbol.
            mask.push_back(Alpha(v) > 200 && r > 215 && g > 215 && b > 215);
        }
    return mask;
}

}  // namespace

TEST(GeneratedArt, EveryCatalogueSpritePaintsAtItsSizeWithSomethingOnIt) {
    std::set<std::string> names;
    for (const auto& e : engine::assets::SpriteCatalogue()) {
        // insert reports false in second for a name already present, which is how a duplicate
        // shows up.
        EXPECT_TRUE(names.insert(e.name).second) << "two entries named " << e.name;
        EXPECT_GT(e.width, 0) << e.name;
        EXPECT_GT(e.height, 0) << e.name;
    }
    std::vector<const engine::assets::SpriteEntry*> all;
    // The pointers are used after this loop, so the catalogue must keep its entries in place
    // between calls.
    for (const auto& e : engine::assets::SpriteCatalogue()) all.push_back(&e);
    const auto pictures = engine::sdl::art::PaintAll(all, 0.5, 4);
    ASSERT_EQ(pictures.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        // The density is asked for per sprite because it need not be the 0.5 requested. Sizes
        // round up: at 0.5, a width of 101 gives 50.5 and so 51 pixels.
        const double d = engine::sdl::art::PaintDensity(*all[i], 0.5);
        EXPECT_EQ(pictures[i].width, static_cast<int>(std::ceil(all[i]->width * d))) << all[i]->name;
        EXPECT_EQ(pictures[i].height, static_cast<int>(std::ceil(all[i]->height * d))) << all[i]->name;
        // More than a fiftieth of the pixels must be painted: for 100 by 100, more than 200 of
        // 10000.
        EXPECT_GT(Opaque(pictures[i]), pictures[i].pixels.size() / 50) << all[i]->name << " is (almost) empty";
    }
    if (const char* dir = std::getenv("BOLUBO_SHOT_DIR")) {  // a sheet to look the art over
        fs::create_directories(dir);
        EXPECT_TRUE(engine::sdl::art::WriteContactSheet((fs::path(dir) / "art_sheet.png").string(), 0.5));
    }
}

TEST(GeneratedArt, EveryNameTheGameUsesIsInTheCatalogue) {
    namespace art = engine::art;
    // Emptied first so that sprites left by another test cannot satisfy a lookup, and again at the
    // end so that none are passed on.
    engine::Sprites::Clear();
    engine::assets::RegisterCatalogue();
    std::vector<std::string> used = {art::kAdsPoinBadge, art::kBorderLine, art::kGameOverLine, art::kTitleLogo,
                                     art::kDialog, art::kButton, art::kStockFrame, art::kGuideLine, art::kBannerAd,
                                     art::kWhite, art::kLevelUpBanner, art::kGameStartBanner, art::kGameOverBanner};
    // Each kind has a resting sprite and, for each pose, as many frames as kPoseFrames gives for
    // that pose.
    for (int k = 0; k < art::kPoinKinds; ++k) {
        used.push_back(art::kPoinSprite[k]);
        for (int pose = 0; pose < static_cast<int>(art::PoinPose::Count); ++pose)
            for (int f = 0; f < art::kPoseFrames[pose]; ++f) used.push_back(art::PoinFrame(k, static_cast<art::PoinPose>(pose), f));
    }
    for (int d = 0; d < 10; ++d) {
        used.push_back(art::kScoreDigit[d]);
        used.push_back(art::kLevelDigit[d]);
        used.push_back(art::kChainDigit[d]);
        used.push_back(art::kChainBigDigit[d]);
    }
    for (const char* base : {art::kTouchEffect, art::kHorizontalLineEffect, art::kVerticalLineEffect, art::kDiagonalREffect,
                             art::kDiagonalLEffect, art::kAroundEffect, art::kAllDeleteEffect})
        for (int f = 0; f < art::kEffectFrames; ++f) used.push_back(art::EffectFrame(base, f));
    for (int s = 0; s < art::kStages; ++s) used.push_back(art::kBackdrop[s]);
    // EXPECT instead of ASSERT lists every missing name in one run and still reaches the final
    // Clear.
    for (const std::string& name : used) EXPECT_NE(engine::Sprites::Find(name), nullptr) << name;
    engine::Sprites::Clear();
}

TEST(GeneratedArt, EachColourCarriesItsOwnSymbol) {
    // Told apart without colour: the symbols' shapes must differ pairwise.
    std::vector<std::vector<bool>> masks;
    for (int colour = 0; colour < 5; ++colour) {
        const auto* e = engine::assets::FindSpriteEntry(engine::art::kPoinSprite[colour]);
        ASSERT_NE(e, nullptr);
        masks.push_back(SymbolMask(engine::sdl::art::Paint(*e, 1.0)));
    }
    for (int a = 0; a < 5; ++a) {
        // Adding bools counts the symbol's pixels. Without this lower bound, a blank mask could
        // still differ from the others and pass the pairwise check.
        size_t ink = 0;
        for (bool b : masks[static_cast<size_t>(a)]) ink += b;
        EXPECT_GT(ink, 80u) << "colour " << a << " shows no symbol";
        for (int b = a + 1; b < 5; ++b) {
            size_t differ = 0, either = 0;
            // The index runs to the size of the first mask, so all five pictures have to be
            // equally large.
            for (size_t i = 0; i < masks[0].size(); ++i) {
                differ += masks[static_cast<size_t>(a)][i] != masks[static_cast<size_t>(b)][i];
                either += masks[static_cast<size_t>(a)][i] || masks[static_cast<size_t>(b)][i];
            }
            // The differing pixels must exceed three tenths of those set in either mask: with 200
            // set, more than 60. Multiplying first matters, since 3 / 10 alone is 0 in integers.
            EXPECT_GT(differ, either * 3 / 10) << "colours " << a << " and " << b << " have look-alike symbols";
        }
    }
}

TEST(GeneratedSound, EveryClipHasARecipeAndSoundsForExactlyItsLength) {
    const auto& clips = engine::assets::AudioCatalogue();
    // The totals, 16 clips and 4 music tracks, are fixed here and have to change along with the
    // catalogue.
    ASSERT_EQ(clips.size(), 16u);
    int music = 0;
    for (const auto& c : clips) {
        EXPECT_TRUE(engine::sdl::synth::HasRecipe(c.name)) << c.name;
        music += c.music;
        if (c.music) {
            // Four beats to a bar and 60 / bpm seconds to a beat: 8 bars at 120 bpm last 16
            // seconds. A track of any other length would not loop on the beat.
            EXPECT_NEAR(c.length, c.bars * 4 * 60.0f / c.bpm, 1e-4f) << c.name;
        }
    }
    EXPECT_EQ(music, 4);
    const auto rendered = engine::sdl::synth::RenderAll(clips, 4);
    for (size_t i = 0; i < clips.size(); ++i) {
        const auto& pcm = rendered[i];
        // The cast drops a fraction of a frame, so the renderer has to round down as well.
        EXPECT_EQ(pcm.frames(), static_cast<size_t>(clips[i].length * engine::sdl::synth::kSampleRate)) << clips[i].name;
        double energy = 0;
        int peak = 0;
        for (int16_t s : pcm.samples) {
            // Widened before squaring, because three full-scale squares already exceed a 32-bit
            // int.
            energy += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        // The lower bound of 1 avoids dividing by zero for an empty clip, which then has an RMS of
        // 0 and fails as silent.
        const double rms = std::sqrt(energy / std::max<size_t>(1, pcm.samples.size()));
        EXPECT_GT(rms, 800) << clips[i].name << " is nearly silent";
        EXPECT_LT(peak, 32767) << clips[i].name << " clips";
        // Music plays through its whole length, not a burst and then silence.
        if (clips[i].music) {
            // Integer division can leave up to three samples at the end out of the quarters.
            const size_t quarter = pcm.samples.size() / 4;
            for (int q = 0; q < 4; ++q) {
                double e = 0;
                for (size_t k = q * quarter; k < (q + 1) * quarter; ++k) e += static_cast<double>(pcm.samples[k]) * pcm.samples[k];
                // The limit is lower than the 800 for the whole clip, so one quarter may be
                // quieter than the rest.
                EXPECT_GT(std::sqrt(e / quarter), 500) << clips[i].name << " quarter " << q << " is silent";
            }
        }
    }
}

TEST(GeneratedSound, ALoopCarriesNotesPastItsEndBackToItsStart) {
    // A bell struck just before the end of a loop rings on at its start; a one-shot clip cuts it.
    auto firstFifth = [](bool wrap) {
        // The buffer lasts one second and the bell starts at 0.9, so sound in the first fifth can
        // only have come round from the end.
        engine::sdl::synth::Buffer b(1.0, wrap);
        engine::sdl::synth::Play(b, engine::sdl::synth::Instrument::Bell, {0.9, 0.05, 440, 1, 0});
        const auto pcm = b.ToPcm(0.8f, 0);
        double e = 0;
        for (size_t k = 0; k < pcm.samples.size() / 5; ++k) e += std::abs(pcm.samples[k]);
        return e;
    };
    EXPECT_GT(firstFifth(true), 1e5);
    // Exactly zero: without wrapping, no sample before the note may be touched.
    EXPECT_EQ(firstFifth(false), 0);
}

TEST(GeneratedSound, MusicPlayedAsAStreamIsTheWholeTrackToWithinRounding) {
    // Each track streamed in uneven pieces, then again from a point in its middle (a seek) and
    // from its start once more (a loop going round), against the track rendered whole.
    for (const auto& clip : engine::assets::AudioCatalogue()) {
        if (!clip.music) continue;
        const auto whole = engine::sdl::synth::Render(clip);
        // The levels are taken from the clip beforehand and handed to the stream, which renders
        // piece by piece and never has the whole track at hand.
        const auto levels = engine::sdl::synth::MeasureTrack(clip);
        ASSERT_TRUE(levels) << clip.name;
        engine::sdl::synth::MusicStream stream(clip, levels);
        ASSERT_EQ(stream.frames(), whole.frames()) << clip.name;
        auto worstDifference = [&](size_t from, size_t to) {
            std::vector<int16_t> out;
            int worst = 0;
            // Piece sizes run 333, 2332, 321, 2248 and so on. The remainder plus 1 stays between 1
            // and 4001, so the loop always moves on, and at advances by the old size before the
            // next is worked out.
            for (size_t at = from, piece = 333; at < to; at += piece, piece = piece * 7 % 4001 + 1) {
                const size_t n = std::min(piece, to - at);
                out.assign(2 * n, 0);
                stream.Render(at, out.data(), n);
                // Samples are interleaved in pairs, so frame at begins at index 2 * at of the
                // whole track.
                for (size_t i = 0; i < 2 * n; ++i) worst = std::max(worst, std::abs(out[i] - whole.samples[2 * at + i]));
            }
            return worst;
        };
        EXPECT_LE(worstDifference(0, whole.frames()), 1) << clip.name;
        // The same stream object serves all three calls, so this one jumps back from the end to
        // past the middle, and the next jumps back to the start. Any state kept from the earlier
        // position would show as a difference.
        EXPECT_LE(worstDifference(whole.frames() / 2 + 12345, whole.frames()), 1) << clip.name << " after a seek";
        EXPECT_LE(worstDifference(0, whole.frames() / 8), 1) << clip.name << " going round again";
    }
    EXPECT_FALSE(engine::sdl::synth::MeasureTrack({"PoinHitSE", 0.12f})) << "an effect is no music track";
}

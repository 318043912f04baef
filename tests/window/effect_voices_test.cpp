// Effects mixed over the music: volume, overlap, the 16-bit limits, a clip's end and the number
// that can sound at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/effect_voices.h"

namespace {

using engine::sdl::EffectVoices;

// Left and right samples are interleaved, so a clip of 2 frames holds 4 values. The voices are
// given lengths in frames, not samples.
std::vector<int16_t> Stereo(size_t frames, int16_t value) { return std::vector<int16_t>(2 * frames, value); }

TEST(EffectVoices, OneSampleMixedOverTheMusic) {
    struct Case {
        int16_t music, effect;
        float volume;
        int16_t heard;
    } cases[] = {
        {0, 1000, 1.0f, 1000},         {0, 1000, 0.5f, 500},         {200, -1000, 1.0f, -800},
        {30000, 10000, 1.0f, 32767},   {-30000, -10000, 1.0f, -32768}, {0, 1000, 2.0f, 1000},
        {0, -32768, 1.0f, -32768},     {100, 1000, 0.25f, 350},
    };
    // The effect is scaled, added to the music and held to the 16-bit range: 100 + 1000 * 0.25
    // gives 350, while 30000 + 10000 stops at 32767 instead of wrapping to a negative value. A
    // volume of 2 sounds like 1, so 1000 stays 1000.
    for (const Case& c : cases) {
        EffectVoices voices;
        const auto clip = Stereo(1, c.effect);
        ASSERT_TRUE(voices.Start(clip.data(), 1, c.volume));
        auto out = Stereo(1, c.music);
        voices.MixInto(out.data(), 1);
        EXPECT_EQ(out[0], c.heard) << c.music << " + " << c.effect << " at " << c.volume;
        EXPECT_EQ(out[1], c.heard) << "right channel";
    }
}

TEST(EffectVoices, OverlappingClipsAddUpAndEachEndsAtItsOwnEnd) {
    EffectVoices voices;
    const auto longer = Stereo(6, 100), shorter = Stereo(2, 10);
    ASSERT_TRUE(voices.Start(longer.data(), 6, 1.0f));
    ASSERT_TRUE(voices.Start(shorter.data(), 2, 1.0f));
    // Pulled in uneven pieces: each clip goes on where the last pull left it.
    std::vector<int16_t> heard;
    // The pulls cover frame 0, frames 1 to 3 and frames 4 to 7. The short clip therefore ends
    // inside the second pull and the long one inside the third, leaving the last two frames
    // silent.
    for (size_t piece : {1u, 3u, 4u}) {
        auto out = Stereo(piece, 0);
        voices.MixInto(out.data(), piece);
        for (size_t i = 0; i < out.size(); i += 2) heard.push_back(out[i]);
    }
    EXPECT_EQ(heard, (std::vector<int16_t>{110, 110, 100, 100, 100, 100, 0, 0}));
    EXPECT_EQ(voices.sounding(), 0u);
}

TEST(EffectVoices, AFullSetOfVoicesDropsTheNextEffectUntilOneEnds) {
    EffectVoices voices;
    const auto clip = Stereo(2, 1), shortClip = Stereo(1, 1);
    // This voice alone has a single frame, so the one-frame pull below ends it and leaves the
    // others sounding.
    ASSERT_TRUE(voices.Start(shortClip.data(), 1, 1.0f));
    for (size_t i = 1; i < EffectVoices::kVoices; ++i) ASSERT_TRUE(voices.Start(clip.data(), 2, 1.0f)) << "voice " << i;
    EXPECT_FALSE(voices.Start(clip.data(), 2, 1.0f));
    auto out = Stereo(1, 0);
    voices.MixInto(out.data(), 1);
    // Each voice adds 1, so the sum counts the voices heard and shows that the refused clip isn't
    // among them.
    EXPECT_EQ(out[0], static_cast<int16_t>(EffectVoices::kVoices));
    EXPECT_TRUE(voices.Start(clip.data(), 2, 1.0f)) << "the short clip's voice is free again";

    // With every voice free again, the two refusals below can only come from the zero volume and
    // the zero length.
    voices.StopAll();
    EXPECT_EQ(voices.sounding(), 0u);
    EXPECT_FALSE(voices.Start(clip.data(), 2, 0.0f)) << "a silent effect takes no voice";
    EXPECT_FALSE(voices.Start(clip.data(), 0, 1.0f)) << "nor an empty clip";
    EXPECT_EQ(voices.sounding(), 0u);
}

}  // namespace

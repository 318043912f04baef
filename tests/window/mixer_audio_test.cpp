// The music player's clock and states, on a machine without a sound device: the clock then runs
// on real time pumped by the window loop, with the same loop, pause and end rules.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "platform/audio.h"
#include "platform/sdl/clip_bank.h"
#include "platform/sdl/mixer_audio.h"

namespace {

class SilentMachine : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (const char* d = SDL_getenv("SDL_AUDIODRIVER")) previous_ = d;
        SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (previous_.empty()) unsetenv("SDL_AUDIODRIVER");
        else SDL_setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    }
    std::string previous_;
    engine::sdl::ClipBank bank;  // not started: every clip plays as silence
};

}  // namespace

TEST_F(SilentMachine, TheMusicClockRunsLoopsAndEnds) {
    engine::sdl::MixerAudio audio(bank);
    ASSERT_FALSE(audio.hasDevice());
    audio.PlayMusic({"Intro", 2.0f}, 0.5f, false, 0.5f);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_NEAR(audio.MusicPosition(), 0.5f, 1e-3f);
    audio.Pump(1.0);
    EXPECT_NEAR(audio.MusicPosition(), 1.5f, 1e-3f);
    audio.Pump(1.0);
    EXPECT_FALSE(audio.MusicPlaying()) << "a clip played once stops at its end";

    audio.PlayMusic({"Loop", 2.0f}, 0.5f, true, 0);
    audio.Pump(2.5);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_NEAR(audio.MusicPosition(), 0.5f, 1e-3f);
}

TEST_F(SilentMachine, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    engine::sdl::MixerAudio audio(bank);
    audio.PlayMusic({"Track", 10.0f}, 0.5f, true, 0);
    audio.Pump(1.25);
    audio.PauseMusic();
    audio.Pump(3.0);
    EXPECT_FALSE(audio.MusicPlaying());
    EXPECT_NEAR(audio.MusicPosition(), 1.25f, 1e-3f);
    audio.ResumeMusic();
    audio.Pump(0.5);
    EXPECT_NEAR(audio.MusicPosition(), 1.75f, 1e-3f);
    audio.StopMusic();
    EXPECT_FALSE(audio.MusicPlaying());
    EXPECT_EQ(audio.MusicPosition(), 0.0f);
    // A start beyond the end of a looping clip wraps into it.
    audio.PlayMusic({"Track", 10.0f}, 0.5f, true, 12.0f);
    EXPECT_NEAR(audio.MusicPosition(), 2.0f, 1e-3f);
}

TEST_F(SilentMachine, EffectsWithoutADeviceAreDroppedQuietly) {
    engine::sdl::MixerAudio audio(bank);
    EXPECT_NO_THROW(audio.PlayEffect({"PoinHitSE", 0.12f}, 1.0f));
}

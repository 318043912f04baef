// The game's own screens through the window backend: the title and a round in play are drawn
// and written as pictures (looked over by hand; checked here for being real pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/internal/engine.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/window_backend.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/round_scene.h"
#include "shell/shell_scenes.h"
#include "support/game_reset.h"

namespace fs = std::filesystem;

namespace {

fs::path ShotDir() {
    const char* dir = std::getenv("BOLUBO_SHOT_DIR");
    fs::path p = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "bolubo_window_shots";
    fs::create_directories(p);
    return p;
}

// Distinct colours in a coarse sample: a blank or single-colour screen has very few.
size_t Colours(const engine::sdl::art::Picture& p) {
    std::set<uint32_t> seen;
    for (int y = 0; y < p.height; y += 7)
        for (int x = 0; x < p.width; x += 7) seen.insert(p.pixels[static_cast<size_t>(y) * p.width + x] & 0xF0F0F0);
    return seen.size();
}

class GameScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        data_ = fs::temp_directory_path() / ("bolubo_window_data_" + std::to_string(::getpid()));
        fs::create_directories(data_);
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        fs::remove_all(data_);
    }
    fs::path data_;
};

}  // namespace

TEST_P(GameScreens, AreDrawnAsFullPictures) {
    const std::string scene = GetParam();
    const fs::path shot = ShotDir() / ("game_" + scene + ".png");
    engine::sdl::WindowOptions o;
    o.screenshots = {{240, shot.string()}};
    o.maxFrames = 240;
    o.filesDir = data_.string();
    ASSERT_EQ(engine::sdl::RunWindow(o, [&] {
                  engine::Random::Seed(5);
                  bolubo::RegisterShellScenes();
                  bolubo::RegisterRoundScene();
                  engine::Runtime::Boot(scene);
              }),
              0);
    engine::sdl::art::Picture p;
    std::string error;
    ASSERT_TRUE(engine::sdl::ReadPng(shot.string(), p, error)) << error;
    EXPECT_EQ(p.width, 540);
    EXPECT_GT(Colours(p), 60u) << scene << " looks blank";
}

INSTANTIATE_TEST_SUITE_P(TitleAndRound, GameScreens, ::testing::Values("03_Title", "07_Main"));

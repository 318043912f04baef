// The user's controller mapping database: found where the game looks, added to SDL, and a broken
// file does not stop the others.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sdl/controller_mappings.h"

namespace {

namespace fs = std::filesystem;

// A made-up pad (its GUID is ours), mapped as a common layout is.
constexpr const char* kMapping =
    "03000000b0b0000001b0000000010000,Bolubo Test Pad,a:b0,b:b1,x:b2,y:b3,start:b7,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,dpdown:h0.4,leftshoulder:b4,rightshoulder:b5,platform:Linux,";

// Points the config folder at a scratch directory, so the result doesn't depend on a database the
// user really has. It first loads with no files present, then writes one good and one broken file
// and loads again.
TEST(ControllerMappings, TheUsersDatabaseIsReadFromTheConfigAndTheDataFolders) {
    const fs::path root = fs::temp_directory_path() / ("bolubo_mappings_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "config" / "bolubo");
    fs::create_directories(root / "data");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();

    // Missing files are a normal case: the count is 0, not an error.
    EXPECT_EQ(engine::sdl::LoadControllerMappings((root / "data").string()), 0) << "no files, nothing added";
    const auto files = engine::sdl::ControllerMappingFiles((root / "data").string());
    // Both paths are listed although neither file exists yet, which lets the test create them at
    // the very places the loader reads.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (root / "config" / "bolubo" / "gamecontrollerdb.txt").string());

    std::ofstream(files[0]) << "# a comment line\n" << kMapping << "\n";
    std::ofstream(files[1]) << "not a mapping at all\n";
    // Only the pad's line counts: the comment line adds nothing, and neither does the broken
    // second file.
    EXPECT_EQ(engine::sdl::LoadControllerMappings((root / "data").string()), 1);
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000b0b0000001b0000000010000");
    // SDL allocates this string, so it must be given back with SDL_free. The lookup has to come
    // before the subsystem quits, which drops the mappings.
    char* mapping = SDL_GameControllerMappingForGUID(guid);
    ASSERT_NE(mapping, nullptr) << "SDL knows the pad now";
    EXPECT_NE(std::string(mapping).find("Bolubo Test Pad"), std::string::npos);
    SDL_free(mapping);

    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
}

}  // namespace

#pragma once
// A headless game for fault tests: the game's statics reset, the save store pointed at a
// directory of the test's choice, the shell's scenes registered, and helpers that press what the
// player sees and read what the player is shown. Frames run in real time where answers from other
// threads must arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faults/scratch.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace faults {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the save store keeps its file from now on (the scratch directory unless changed).
    void UseFilesDir(const std::filesystem::path& dir);
    std::filesystem::path SavePath() const { return filesDir_ / "savedata.json"; }

    // A fresh run of the game from this scene: the store is read again from its file.
    void Boot(const char* scene);
    // Ends the run, as quitting the game does.
    void Quit();

    // Frames in real time until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void RunFrames(int frames);
    // A tap on the named element the player sees, then a few frames; false when it is not shown.
    bool TapOn(const std::string& name);
    bool TapOn(engine::GameObject* object);

    bool Shown(const std::string& name) const;
    std::string ActiveScene() const;
    // The open dialogs' messages, oldest first.
    std::vector<std::string> DialogMessages() const;
    std::string DialogMessage() const;  // the newest, or empty
    engine::GameObject* DialogOkButton() const;
    // Presses OK on every open dialog.
    void CloseDialogs();

    engine::headless::Backend backend;
    ScratchDir scratch;
    std::chrono::duration<double> longestFrame{0};

private:
    std::filesystem::path filesDir_;
};

}  // namespace faults

#pragma once
// A headless engine, a scratch files directory for the save store, and helpers to press the
// shell's buttons through the pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "support/scratch_dir.h"

namespace shell_test {

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// Resets the game's statics and the engine; points the save store at a scratch directory.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path SavePath() const { return dir_.file("savedata.json"); }
    // Forgets the store in memory, so the next use reads the file like a new start.
    void Restart();

    // The centre of a shown interface element, screen pixels; fails the test when it is missing.
    engine::Vec2 CenterOf(const std::string& name);
    // One tap on the named element, then frames until the click and a scene change are done.
    void TapOn(const std::string& name, int framesAfter = 2);
    void TapAt(engine::Vec2 screen, int framesAfter = 2);
    std::string ActiveScene() const;
    // Open dialogs of the current scenes.
    std::vector<engine::GameObject*> Dialogs() const;
    std::vector<std::string> Effects() const { return backend.audio.Effects(); }

    engine::headless::Backend backend;
    ScratchDir dir_;
};

}  // namespace shell_test

#pragma once
// The command line of `bolubo`: developer settings and the headless run controls.
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rules/game_types.h"

namespace bolubo::app {

struct LaunchOptions {
    // Developer settings (the developer panel's switches).
    std::optional<THROW_TYPE> throwType;
    std::optional<INPUT_TYPE> inputType;
    // Numbers are kept as given, wider than they may be, so that CheckRunSettings can refuse
    // what is out of range instead of seeing it wrapped.
    std::optional<long long> level;  // starting level index, 0..199
    std::optional<long long> width;  // field width, 8..12
    std::optional<bool> ads;
    bool developer = false;     // the developer panel can be opened (off in the shipped settings)
    std::optional<MODE_TYPE> mode;
    std::optional<engine::Language> language;  // over the saved and the system's language
    std::string scene;          // first scene; empty: the start-up sequence
    long long seed = 1;         // 0..4294967295
    bool seedGiven = false;

    // Runs.
    bool headless = false;
    bool bot = false;
    float botSkill = 1.0f;      // 0: plays at random and loses quickly; 1: plays its best
    std::string botSendScore;   // after the round the bot sends its high score under this name
    std::optional<long long> frames;  // stop after this many frames; none: the driver's default
    std::string record;         // write the run's input here
    std::string replay;         // play this input back
    std::string settingsFile;   // deployment settings (TOML)
    std::string leaderboard;    // endpoint of the leaderboard service, over the settings file
    std::string dataDir;        // where the save file lives
    std::vector<std::string> screenshots;  // window: "FRAME:PATH", a PNG of that frame
    bool fast = false;          // window: step as fast as possible (tours of replays and the bot)
    bool listButtons = false;   // name every button on screen in the summary
    bool events = false;        // list the frames of chains, blasts, level-ups and game over
    std::optional<long long> fieldHashes;  // add a hash of the field every this many frames
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool windowSizeGiven = false;  // --window-width or --window-height: over the remembered size
    bool verbose = false;
#ifdef NDEBUG
    bool checkInvariants = false;  // --check turns them on in an optimised build
#else
    bool checkInvariants = true;
#endif
};

// Parses argv and checks the settings (CheckRunSettings). Returns an exit code when the program
// should stop (help, bad flags).
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& out);

}  // namespace bolubo::app

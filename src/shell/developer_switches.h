#pragma once
// The developer settings, the one way they reach the game: the command line and the developer
// panel both hand a DeveloperSwitches to ApplyDeveloperSwitches. A switch left empty keeps its
// value.
#include <optional>

#include "rules/game_types.h"

namespace bolubo {

struct DeveloperSwitches {
    std::optional<THROW_TYPE> throwType;
    std::optional<INPUT_TYPE> inputType;
    std::optional<MODE_TYPE> mode;
    std::optional<int> level;   // starting level index; sets DebugLevelFlg
    std::optional<int> width;   // field width; a round in play keeps its own until the next
    std::optional<bool> ads;
    std::optional<bool> log;
    std::optional<bool> changePoinButton;  // shown in the single-poin game, whatever the input type
    std::optional<bool> tools;  // the developer panel can be opened
};

inline constexpr int MIN_DEVELOPER_FIELD_WIDTH = 8;
inline constexpr int MAX_DEVELOPER_FIELD_WIDTH = 12;

void ApplyDeveloperSwitches(const DeveloperSwitches& switches);

// What the panel reads back and shows.
struct DeveloperState {
    std::optional<int> debugLevel;      // the level every round starts at, when set
    int nextWidth = 0;                  // the width the next round is built with
    bool log = true;
    std::optional<bool> changePoinButton;
    bool tools = false;
};
const DeveloperState& CurrentDeveloperState();
// True when the deployment settings or the command line let the panel open.
bool DeveloperToolsEnabled();

// Installs the scene hooks that carry the switches into every round (done by the shell's scene
// registration).
void InstallDeveloperHooks();
void ResetDeveloperSwitches();
// The round's start shows or hides the change-poin button by input type; a choice made in the
// panel wins over that, applied once per frame by the panel's watcher.
void ApplyChangePoinButtonChoice();

}  // namespace bolubo

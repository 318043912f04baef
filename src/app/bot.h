#pragma once
// The built-in player of headless runs. It plays from wherever the run starts, only through the
// pointer (as a person would): taps through the menus into a round of the chosen mode, then aims
// and throws with the gestures of the current throw and input types.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "app/bot_planner.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "rules/game_types.h"

namespace bolubo::app {

class Bot {
public:
    // With a name, the bot goes on from the game-over pop-up to the score screen and sends its
    // high score under that name; its run is over once the service's answer has been shown.
    Bot(float skill, uint32_t seed, std::string sendName = {});
    // The input of the next frame.
    engine::InputFrame Next();
    // True once the bot's round has ended (the game-over pop-up stands).
    bool roundOver() const { return roundOver_; }

private:
    void Plan();
    void PlanRound();
    void PlanAim();
    void PlanMenu();
    void PlanScoreScreen();
    bool TapButtonNamed(const char* name);
    bool TapButtonWithText(const char* text);
    void Tap(engine::Vec2 screen, int holdFrames = 1);
    void Wait(int frames);
    void ThrowAt(int column);
    bool FireSpecialBlock();
    float Draw();

    float skill_;
    std::mt19937 rng_;
    std::deque<engine::InputFrame> pending_;
    engine::Vec2 lastPointer_{540, 960};
    bool roundOver_ = false;
    long long overSince_ = -1;
    // The aim in progress: where to throw, how the pair must stand, which columns refused.
    bool aiming_ = false;
    Placement target_;
    int rotations_ = 0;
    int attempts_ = 0;
    std::vector<int> blocked_;
    engine::Ref<engine::GameObject> heldPoin_;
    std::string menuScene_;
    size_t menuStep_ = 0;
    std::string sendName_;
    bool nameSent_ = false;
};

}  // namespace bolubo::app

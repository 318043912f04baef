#pragma once
// Which keys and controller buttons give each command: two key places and two button places per
// command, the defaults, and the text the save file keeps it as.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "input/player_key_controller.h"
#include "platform/input.h"
#include "platform/text.h"

namespace bolubo {

class KeyMap {
public:
    static constexpr int SLOTS = 2;
    static constexpr std::array<KEY_COMMAND, 6> COMMANDS = {KEY_COMMAND::MOVE_LEFT, KEY_COMMAND::MOVE_RIGHT,
                                                            KEY_COMMAND::ROTATE,    KEY_COMMAND::SWAP,
                                                            KEY_COMMAND::THROW,     KEY_COMMAND::PAUSE};
    // One place of the map: a command's key or button place.
    struct Slot {
        KEY_COMMAND command = KEY_COMMAND::NONE;
        bool pad = false;
        int index = 0;
        bool operator==(const Slot&) const = default;
    };

    static const KeyMap& Defaults();
    // The map the round reads; the options change it and the start-up loads it.
    static KeyMap& Current();

    std::optional<engine::Key> KeyAt(KEY_COMMAND command, int index) const;
    std::optional<engine::PadButton> ButtonAt(KEY_COMMAND command, int index) const;
    bool Gives(KEY_COMMAND command, engine::Key key) const;
    bool Gives(KEY_COMMAND command, engine::PadButton button) const;
    // The place that already has the key or button, if any.
    std::optional<Slot> HolderOf(engine::Key key) const;
    std::optional<Slot> HolderOf(engine::PadButton button) const;
    // Puts the key or button in the place; any other place that had it loses it.
    void Assign(Slot slot, engine::Key key);
    void Assign(Slot slot, engine::PadButton button);

    // "keys:Left,;Right,;...|pads:Left,;..." in the order of COMMANDS; nullopt for any other text.
    std::string ToText() const;
    static std::optional<KeyMap> FromText(std::string_view text);

    bool operator==(const KeyMap&) const = default;

private:
    static size_t Row(KEY_COMMAND command);
    std::array<std::array<std::optional<engine::Key>, SLOTS>, COMMANDS.size()> keys_{};
    std::array<std::array<std::optional<engine::PadButton>, SLOTS>, COMMANDS.size()> pads_{};
};

// Keys a player may not give a command: Escape goes back on every screen and F11 is fullscreen.
bool IsAssignable(engine::Key key);
// What the controls page shows for a key or a button.
std::string KeyLabel(engine::Key key);
std::string ButtonLabel(engine::PadButton button);
engine::TextId CommandLabel(KEY_COMMAND command);

}  // namespace bolubo

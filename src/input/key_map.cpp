/*
 * Keeps which keys and pad buttons give each command, and converts that map to and from a line of
 * text. Places form a grid with one row per entry of COMMANDS and SLOTS places in each, held
 * separately for keys and pads. A key or button sits in at most one place: Assign clears it
 * elsewhere first, and FromText refuses text that breaks this, so HolderOf can stop at the first
 * match. Names come from tables indexed by enum value. Current is the one shared map that can be
 * changed, and it begins as a copy of Defaults.
 */
#include "input/key_map.h"

#include <algorithm>
#include <vector>

namespace bolubo {
namespace {

using engine::Key;
using engine::PadButton;

// Each key's name in the save file and on screen, in the order of engine::Key.
struct KeyName {
    Key key;
    const char* code;
    const char* label;
};
constexpr KeyName kKeyNames[] = {
    {Key::Left, "Left", "←"},   {Key::Right, "Right", "→"}, {Key::Up, "Up", "↑"},       {Key::Down, "Down", "↓"},
    {Key::Space, "Space", "Space"}, {Key::Enter, "Enter", "Enter"}, {Key::Escape, "Escape", "Esc"},
    {Key::Z, "Z", "Z"},         {Key::X, "X", "X"},         {Key::C, "C", "C"},         {Key::P, "P", "P"},
    {Key::F11, "F11", "F11"},   {Key::A, "A", "A"},         {Key::B, "B", "B"},         {Key::D, "D", "D"},
    {Key::E, "E", "E"},         {Key::F, "F", "F"},         {Key::G, "G", "G"},         {Key::H, "H", "H"},
    {Key::I, "I", "I"},         {Key::J, "J", "J"},         {Key::K, "K", "K"},         {Key::L, "L", "L"},
    {Key::M, "M", "M"},         {Key::N, "N", "N"},         {Key::O, "O", "O"},         {Key::Q, "Q", "Q"},
    {Key::R, "R", "R"},         {Key::S, "S", "S"},         {Key::T, "T", "T"},         {Key::U, "U", "U"},
    {Key::V, "V", "V"},         {Key::W, "W", "W"},         {Key::Y, "Y", "Y"},         {Key::Num0, "0", "0"},
    {Key::Num1, "1", "1"},      {Key::Num2, "2", "2"},      {Key::Num3, "3", "3"},      {Key::Num4, "4", "4"},
    {Key::Num5, "5", "5"},      {Key::Num6, "6", "6"},      {Key::Num7, "7", "7"},      {Key::Num8, "8", "8"},
    {Key::Num9, "9", "9"},      {Key::Tab, "Tab", "Tab"},   {Key::Backspace, "Backspace", "BS"},
};
// Checks the count only. Two rows in the wrong order would still compile, and Code and KeyLabel
// would then return each other's names.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "every key has a name");

struct ButtonName {
    PadButton button;
    const char* code;
    const char* label;
};
constexpr ButtonName kButtonNames[] = {
    {PadButton::A, "A", "A"},          {PadButton::B, "B", "B"},          {PadButton::X, "X", "X"},
    {PadButton::Y, "Y", "Y"},          {PadButton::Left, "Left", "D←"},   {PadButton::Right, "Right", "D→"},
    {PadButton::Up, "Up", "D↑"},       {PadButton::Down, "Down", "D↓"},   {PadButton::Start, "Start", "Start"},
    {PadButton::LeftShoulder, "LB", "LB"}, {PadButton::RightShoulder, "RB", "RB"},
};
static_assert(std::size(kButtonNames) == static_cast<size_t>(PadButton::Count), "every button has a name");

// Indexed by a command's place in KeyMap::COMMANDS, so it must keep the same order and length.
constexpr engine::TextId kCommandLabels[] = {engine::TextId::ControlsMoveLeft, engine::TextId::ControlsMoveRight,
                                             engine::TextId::ControlsTurn,     engine::TextId::ControlsSwap,
                                             engine::TextId::ControlsThrow,    engine::TextId::ControlsPause};

// Indexes without a range check: Key::Count or a larger value would read past the table.
const char* Code(Key k) { return kKeyNames[static_cast<size_t>(k)].code; }
const char* Code(PadButton b) { return kButtonNames[static_cast<size_t>(b)].code; }

template <class T>
std::optional<T> FromCode(std::string_view code);
// Matches the code, not the label, and exactly: "Escape" is found, "Esc" and "escape" are not.
template <>
std::optional<Key> FromCode<Key>(std::string_view code) {
    for (const auto& n : kKeyNames)
        if (code == n.code) return n.key;
    return std::nullopt;
}
template <>
std::optional<PadButton> FromCode<PadButton>(std::string_view code) {
    for (const auto& n : kButtonNames)
        if (code == n.code) return n.button;
    return std::nullopt;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "Up,,X" gives "Up", "" and "X", and an
// empty text gives one empty piece. The pieces are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string_view::npos; from = at + 1) out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

// Separators are written for empty places too, because position is what ties a name to its place.
// A row of two places holding only Left becomes "Left,".
template <class Places>
std::string RowsText(const Places& rows) {
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r) out += ';';
        for (size_t i = 0; i < rows[r].size(); ++i) {
            if (i) out += ',';
            if (rows[r][i]) out += Code(*rows[r][i]);
        }
    }
    return out;
}

// The text must have exactly the grid's rows and places. An empty cell leaves its place untouched,
// so the caller passes an empty grid. On failure earlier places may already be filled, and the
// grid must be thrown away.
template <class T, class Places>
bool ParseRows(std::string_view text, Places& rows) {
    const auto lines = Split(text, ';');
    if (lines.size() != rows.size()) return false;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto cells = Split(lines[r], ',');
        if (cells.size() != rows[r].size()) return false;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].empty()) continue;
            const std::optional<T> v = FromCode<T>(cells[i]);
            if (!v) return false;
            rows[r][i] = v;
        }
    }
    return true;
}

KeyMap MakeDefaults() {
    KeyMap m;
    struct K {
        KEY_COMMAND c;
        int i;
        Key k;
    };
    // Goes through Assign, so a key listed twice here would end up only in its last place.
    for (const K& d : {K{KEY_COMMAND::MOVE_LEFT, 0, Key::Left}, K{KEY_COMMAND::MOVE_RIGHT, 0, Key::Right},
                       K{KEY_COMMAND::ROTATE, 0, Key::Up}, K{KEY_COMMAND::ROTATE, 1, Key::X}, K{KEY_COMMAND::SWAP, 0, Key::Z},
                       K{KEY_COMMAND::SWAP, 1, Key::C}, K{KEY_COMMAND::THROW, 0, Key::Space}, K{KEY_COMMAND::THROW, 1, Key::Down},
                       K{KEY_COMMAND::PAUSE, 0, Key::Escape}, K{KEY_COMMAND::PAUSE, 1, Key::P}})
        m.Assign({d.c, false, d.i}, d.k);
    struct B {
        KEY_COMMAND c;
        int i;
        PadButton b;
    };
    for (const B& d : {B{KEY_COMMAND::MOVE_LEFT, 0, PadButton::Left}, B{KEY_COMMAND::MOVE_RIGHT, 0, PadButton::Right},
                       B{KEY_COMMAND::ROTATE, 0, PadButton::Up}, B{KEY_COMMAND::ROTATE, 1, PadButton::B},
                       B{KEY_COMMAND::SWAP, 0, PadButton::X}, B{KEY_COMMAND::SWAP, 1, PadButton::Y},
                       B{KEY_COMMAND::THROW, 0, PadButton::A}, B{KEY_COMMAND::THROW, 1, PadButton::Down},
                       B{KEY_COMMAND::PAUSE, 0, PadButton::Start}})
        m.Assign({d.c, true, d.i}, d.b);
    return m;
}

}  // namespace

const KeyMap& KeyMap::Defaults() {
    static const KeyMap defaults = MakeDefaults();
    return defaults;
}

// A separate copy, so changing it leaves Defaults intact for a later reset.
KeyMap& KeyMap::Current() {
    static KeyMap current = Defaults();
    return current;
}

// An unknown command gives COMMANDS.size(), one past the last row; callers must test for that
// before indexing.
size_t KeyMap::Row(KEY_COMMAND command) {
    const auto it = std::find(COMMANDS.begin(), COMMANDS.end(), command);
    return it == COMMANDS.end() ? COMMANDS.size() : static_cast<size_t>(it - COMMANDS.begin());
}

// Nothing is returned both for an empty place and for a command or index out of range.
std::optional<engine::Key> KeyMap::KeyAt(KEY_COMMAND command, int index) const {
    const size_t r = Row(command);
    if (r >= COMMANDS.size() || index < 0 || index >= SLOTS) return std::nullopt;
    return keys_[r][static_cast<size_t>(index)];
}

std::optional<engine::PadButton> KeyMap::ButtonAt(KEY_COMMAND command, int index) const {
    const size_t r = Row(command);
    if (r >= COMMANDS.size() || index < 0 || index >= SLOTS) return std::nullopt;
    return pads_[r][static_cast<size_t>(index)];
}

bool KeyMap::Gives(KEY_COMMAND command, engine::Key key) const {
    const std::optional<Slot> holder = HolderOf(key);
    return holder && holder->command == command;
}

bool KeyMap::Gives(KEY_COMMAND command, engine::PadButton button) const {
    const std::optional<Slot> holder = HolderOf(button);
    return holder && holder->command == command;
}

std::optional<KeyMap::Slot> KeyMap::HolderOf(engine::Key key) const {
    // An empty optional never equals a key, so empty places are passed over.
    for (size_t r = 0; r < COMMANDS.size(); ++r)
        for (int i = 0; i < SLOTS; ++i)
            if (keys_[r][static_cast<size_t>(i)] == key) return Slot{COMMANDS[r], false, i};
    return std::nullopt;
}

std::optional<KeyMap::Slot> KeyMap::HolderOf(engine::PadButton button) const {
    for (size_t r = 0; r < COMMANDS.size(); ++r)
        for (int i = 0; i < SLOTS; ++i)
            if (pads_[r][static_cast<size_t>(i)] == button) return Slot{COMMANDS[r], true, i};
    return std::nullopt;
}

// The slot is checked before anything is cleared, so a bad slot or a pad slot changes nothing.
// From the defaults, giving X to the first SWAP place empties the second ROTATE place, and Z,
// which was there, is left without a command.
void KeyMap::Assign(Slot slot, engine::Key key) {
    const size_t r = Row(slot.command);
    if (r >= COMMANDS.size() || slot.pad || slot.index < 0 || slot.index >= SLOTS) return;
    for (auto& row : keys_)
        for (auto& place : row)
            if (place == key) place.reset();
    keys_[r][static_cast<size_t>(slot.index)] = key;
}

// The same for pad slots. Only pads_ is searched, so key assignments are unaffected.
void KeyMap::Assign(Slot slot, engine::PadButton button) {
    const size_t r = Row(slot.command);
    if (r >= COMMANDS.size() || !slot.pad || slot.index < 0 || slot.index >= SLOTS) return;
    for (auto& row : pads_)
        for (auto& place : row)
            if (place == button) place.reset();
    pads_[r][static_cast<size_t>(slot.index)] = button;
}

// Rows are parted by ';', places by ',' and the two halves by '|'. No code in the name tables
// contains one of these, so FromText can split without escapes.
std::string KeyMap::ToText() const { return "keys:" + RowsText(keys_) + "|pads:" + RowsText(pads_); }

// Accepts a whole map or nothing: m is returned only after both halves have parsed and passed the
// duplicate checks.
std::optional<KeyMap> KeyMap::FromText(std::string_view text) {
    const auto parts = Split(text, '|');
    // Both prefixes are 5 characters long, which is also the offset at which the rows start below.
    if (parts.size() != 2 || parts[0].substr(0, 5) != "keys:" || parts[1].substr(0, 5) != "pads:") return std::nullopt;
    KeyMap m;
    if (!ParseRows<engine::Key>(parts[0].substr(5), m.keys_) || !ParseRows<engine::PadButton>(parts[1].substr(5), m.pads_))
        return std::nullopt;
    // A key in two places would give two commands at once: such a text was not written by us.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        int seen = 0;
        // Each comparison adds 0 or 1; empty places equal no key and add nothing.
        for (const auto& row : m.keys_)
            for (const auto& place : row) seen += place == static_cast<Key>(k);
        if (seen > 1) return std::nullopt;
    }
    // Counted apart from the keys, since names such as "A" and "Left" exist in both tables and may
    // be used once in each.
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        int seen = 0;
        for (const auto& row : m.pads_)
            for (const auto& place : row) seen += place == static_cast<PadButton>(b);
        if (seen > 1) return std::nullopt;
    }
    return m;
}

// Assign does not ask this, which is how MakeDefaults can put Escape on PAUSE. Code that offers a
// choice of keys has to check it first.
bool IsAssignable(engine::Key key) { return key != Key::Escape && key != Key::F11 && key < Key::Count; }

// Like Code, these need a real enum value, not Count.
std::string KeyLabel(engine::Key key) { return kKeyNames[static_cast<size_t>(key)].label; }
std::string ButtonLabel(engine::PadButton button) { return kButtonNames[static_cast<size_t>(button)].label; }

// The position found in COMMANDS picks the label; a command outside the list gets ControlsNone
// instead of an index past the table.
engine::TextId CommandLabel(KEY_COMMAND command) {
    const auto it = std::find(KeyMap::COMMANDS.begin(), KeyMap::COMMANDS.end(), command);
    return it == KeyMap::COMMANDS.end() ? engine::TextId::ControlsNone : kCommandLabels[it - KeyMap::COMMANDS.begin()];
}

}  // namespace bolubo

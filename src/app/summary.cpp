/*
 * Describes the state of a run as one JSON object and offers a hash of the field for comparing
 * runs. HeadlessSummaryJson reads the scene, managers, user data and field as they are when it is
 * called, so it has to run while they still hold the result. Events and field hashes are collected
 * by the caller and passed in through the extras.
 */
#include "app/summary.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_manager.h"
#include "rules/game_data.h"

namespace bolubo::app {
namespace {
struct CellCode {
    int code;
    char symbol;
};
// JSON escapes the backslash, so a DIAGONAL_L cell shows as two characters in the raw output but
// one after parsing.
constexpr CellCode kCells[] = {
    {FieldData::RED, 'R'},   {FieldData::BLUE, 'B'},     {FieldData::GREEN, 'G'},           {FieldData::YELLOW, 'Y'},
    {FieldData::PURPLE, 'P'}, {FieldData::OJAMA, 'o'},   {FieldData::HORIZONTAL_LINE, '-'}, {FieldData::VERTICAL_LINE, '|'},
    {FieldData::DIAGONAL_L, '\\'}, {FieldData::DIAGONAL_R, '/'}, {FieldData::AROUND, '*'},   {FieldData::ADS, '$'},
    {FieldData::DELETE, 'x'}, {FieldData::NONE, '.'},
};
}  // namespace

// A code without a row in kCells becomes '?', so each cell still takes one character and columns
// stay aligned.
char CellChar(int code) {
    for (const auto& c : kCells)
        if (c.code == code) return c.symbol;
    return '?';
}

std::string FieldHash() {
    const Grid<int>& grid = FieldData::Field();
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](int value) {
        for (int byte = 0; byte < 4; ++byte) {
            // Takes the low byte first by shifting, so the hash does not depend on the machine's
            // byte order. The unsigned cast keeps the shift well defined for negative codes.
            h ^= static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * byte));
            h *= 1099511628211ull;
        }
    };
    // Hashing the size first separates a 2 x 3 grid from a 3 x 2 grid with the same run of cells.
    mix(grid.rows());
    mix(grid.cols());
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) mix(grid(r, c));
    // 16 digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string HeadlessSummaryJson(long long frames, unsigned seed, const SummaryExtras& extras) {
    // The ordered type prints keys in the order they are assigned below.
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["seed"] = seed;
    const engine::Scene* scene = engine::SceneManager::activeScene();
    j["scene"] = scene ? scene->name() : "";
    const GameManager* game = GameManager::TryInstance();
    // Null tells "no game manager" apart from any real state; the field counters below fall back
    // to 0 instead.
    j["state"] = game ? nlohmann::ordered_json(ToString(game->state())) : nlohmann::ordered_json(nullptr);
    j["mode"] = ToString(GameData::ModeType);
    j["throw"] = ToString(GameData::ThrowType);
    j["input"] = ToString(GameData::InputType);
    const UserData& user = GameData::User();
    j["level"] = user.UserLevel;
    j["score"] = user.scoreData.Score();
    j["high_score"] = user.scoreData.HighScore();
    const FieldManager* field = FieldManager::TryInstance();
    j["throws"] = field ? field->throwCount() : 0;
    j["longest_chain"] = field ? field->longestChain() : 0;
    j["poins_cleared"] = field ? field->clearedPoinCount() : 0;
    auto rows = nlohmann::json::array();
    const Grid<int>& grid = FieldData::Field();
    for (int r = 0; r < grid.rows(); ++r) {
        std::string row;
        for (int c = 0; c < grid.cols(); ++c) row += CellChar(grid(r, c));
        rows.push_back(row);
    }
    j["field"] = rows;
    if (extras.listButtons) {
        // Screen centres (pixels, lower left origin) of the buttons a player could press now;
        // scripted tours build their replays from them.
        nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
        for (engine::GameObject* g : engine::UI::DrawList()) {
            auto* button = g->GetComponent<engine::Button>();
            auto* rect = g->GetComponent<engine::RectTransform>();
            if (!button || !rect || !button->interactable || !button->isActiveAndEnabled()) continue;
            const engine::Vec2 c = rect->ScreenCenter();
            // Keyed by object name: of two pressable buttons with the same name, the one later in
            // the draw list remains.
            buttons[g->name()] = {c.x, c.y};
        }
        j["buttons"] = buttons;
    }
    if (extras.events) {
        auto list = nlohmann::ordered_json::array();
        for (const auto& [frame, kind] : *extras.events) list.push_back({frame, kind});
        j["events"] = list;
    }
    // Optional keys are left out altogether when not asked for, rather than printed empty.
    if (extras.fieldHashes) j["field_hashes"] = *extras.fieldHashes;
    return j.dump();
}

}  // namespace bolubo::app

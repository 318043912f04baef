#include "app/summary.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo::app {
namespace {
struct CellCode {
    int code;
    char symbol;
};
constexpr CellCode kCells[] = {
    {FieldData::RED, 'R'},   {FieldData::BLUE, 'B'},     {FieldData::GREEN, 'G'},           {FieldData::YELLOW, 'Y'},
    {FieldData::PURPLE, 'P'}, {FieldData::OJAMA, 'o'},   {FieldData::HORIZONTAL_LINE, '-'}, {FieldData::VERTICAL_LINE, '|'},
    {FieldData::DIAGONAL_L, '\\'}, {FieldData::DIAGONAL_R, '/'}, {FieldData::AROUND, '*'},   {FieldData::ADS, '$'},
    {FieldData::DELETE, 'x'}, {FieldData::NONE, '.'},
};
}  // namespace

char CellChar(int code) {
    for (const auto& c : kCells)
        if (c.code == code) return c.symbol;
    return '?';
}

std::string HeadlessSummaryJson(long long frames, unsigned seed) {
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["seed"] = seed;
    const engine::Scene* scene = engine::SceneManager::activeScene();
    j["scene"] = scene ? scene->name() : "";
    j["mode"] = ToString(GameData::ModeType);
    j["throw"] = ToString(GameData::ThrowType);
    j["input"] = ToString(GameData::InputType);
    const UserData& user = GameData::User();
    j["level"] = user.UserLevel;
    j["score"] = user.scoreData.Score();
    j["high_score"] = user.scoreData.HighScore();
    auto rows = nlohmann::json::array();
    const Grid<int>& field = FieldData::Field();
    for (int r = 0; r < field.rows(); ++r) {
        std::string row;
        for (int c = 0; c < field.cols(); ++c) row += CellChar(field(r, c));
        rows.push_back(row);
    }
    j["field"] = rows;
    return j.dump();
}

}  // namespace bolubo::app

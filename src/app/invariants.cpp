/*
 * Walks the field's code grid and its object grid side by side and returns one text for each
 * disagreement found between them. A cell whose code is NONE is passed over.
 */
#include "app/invariants.h"

#include <map>

#include "platform/engine.h"
#include "rules/field_data.h"

namespace bolubo::app {
namespace {
std::string Cell(int r, int c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; }
}  // namespace

std::vector<std::string> CheckInvariants() {
    std::vector<std::string> problems;
    const Grid<int>& field = FieldData::Field();
    const Grid<FieldData::PoinRef>& poins = FieldData::Poins();
    // Both grids are indexed with the same row and column below, so a difference in size has to
    // end the check here.
    if (field.rows() != poins.rows() || field.cols() != poins.cols()) {
        problems.push_back("the code and object grids differ in size");
        return problems;
    }
    // Maps an object to the cell where it was first met. A second emplace of the same pointer
    // inserts nothing and hands back that first cell for the message.
    std::map<const engine::GameObject*, std::string> seen;
    for (int r = 0; r < field.rows(); ++r) {
        for (int c = 0; c < field.cols(); ++c) {
            const int code = field(r, c);
            if (code == FieldData::NONE) continue;
            if (r == field.rows() - 1) problems.push_back("a poin stands in the bottom row at " + Cell(r, c));
            const engine::GameObject* poin = poins(r, c).get();
            if (!poin) {
                problems.push_back("cell " + Cell(r, c) + " has code " + std::to_string(code) + " but no object");
                continue;
            }
            if (const char* name = FieldData::PoinName(code); name && poin->name() != name)
                problems.push_back("cell " + Cell(r, c) + " has code " + std::to_string(code) + " but holds " + poin->name());
            if (auto [it, fresh] = seen.emplace(poin, Cell(r, c)); !fresh)
                problems.push_back("one object stands in " + it->second + " and " + Cell(r, c));
        }
    }
    return problems;
}

}  // namespace bolubo::app

#pragma once
// Small reads of the field grid shared by both controllers. Every access stays inside the grid.
#include <cmath>

#include "platform/engine.h"
#include "platform/render.h"
#include "rules/field_data.h"

namespace bolubo::field_cells {

inline bool InField(int row, int column) { return FieldData::Field().InBounds(row, column); }

inline bool IsOccupied(int row, int column) {
    return InField(row, column) && FieldData::Field()(row, column) != FieldData::NONE;
}

// The poin object of an occupied cell, or null.
inline engine::GameObject* PoinAt(int row, int column) {
    return IsOccupied(row, column) ? FieldData::Poins()(row, column).get() : nullptr;
}

inline engine::Vec2 SlotPos(int row, int column) { return FieldData::FieldPos()(row, column); }

// The column whose slot in `row` is nearest to x; a strictly smaller distance wins, so a tie keeps
// the left column.
inline int NearestColumn(float x, int row) {
    float best = FieldData::MAX_DISTANCE;
    int column = 0;
    for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
        const float d = std::abs(SlotPos(row, c).x - x);
        if (d < best) {
            best = d;
            column = c;
        }
    }
    return column;
}

inline engine::Vec2 PositionOf(const engine::GameObject& g) { return g.transform().position().xy(); }

// A reference that reads as gone from the moment its object is destroyed, not only at the end of
// the frame.
inline bool IsGone(const engine::Ref<engine::GameObject>& g) { return !g || g->destroyPending(); }

// Moves an object in the plane, keeping its depth.
inline void SetPosition2D(engine::GameObject& g, engine::Vec2 p) {
    g.transform().SetPosition({p.x, p.y, g.transform().position().z});
}

inline void SetSortingOrder(engine::GameObject* g, int order) {
    if (!g) return;
    if (auto* sr = g->GetComponent<engine::SpriteRenderer>()) sr->sortingOrder = order;
}

}  // namespace bolubo::field_cells

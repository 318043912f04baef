#pragma once
// On every thrown poin: when it first touches a field poin it picks the empty cell it settles
// in and reports it to the player controller.
#include "platform/engine.h"
#include "platform/physics.h"
#include "rules/cell_index.h"

namespace bolubo {

class BasePoin : public engine::Component {
public:
    bool m_isHit = false;  // the target cell has been chosen; later contacts are ignored

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Chooses the nearest empty cell and reports it with the touched object.
    void SetTarget(engine::GameObject& other);

    // The empty cell whose slot is nearest to pos (strictly nearer wins, so ties keep the upper
    // row, then the left column); (0, 0) when the field has no empty cell.
    static CellIndex NearestEmptyCell(engine::Vec2 pos);
};

}  // namespace bolubo

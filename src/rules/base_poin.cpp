/*
 * Settles a thrown poin on its first contact with the field: the contact picks a cell from the
 * shared field grids, and the player controller receives it with the poin's own tag and the
 * touched object.
 */
#include "rules/base_poin.h"

#include "input/player_controller.h"
#include "rules/field_data.h"

namespace bolubo {

void BasePoin::OnTriggerEnter2D(engine::Collider2D& other) {
    if (m_isHit) return;
    // Only a poin of the player settles, and only against the field.
    if (gameObject().CompareTag(FieldData::ENEMY_POIN_TAG)) return;
    // Both tag checks return with m_isHit still false, so a later contact with the field can still
    // settle this poin.
    if (!other.gameObject().CompareTag(FieldData::ENEMY_POIN_TAG)) return;
    SetTarget(other.gameObject());
    m_isHit = true;
}

void BasePoin::SetTarget(engine::GameObject& other) {
    const CellIndex cell = NearestEmptyCell(transform().position().xy());
    if (auto* player = PlayerController::Instance()) player->SetTargetIndex(cell.row, cell.column, gameObject().tag(), &other);
}

CellIndex BasePoin::NearestEmptyCell(engine::Vec2 pos) {
    const auto& field = FieldData::Field();
    const auto& slots = FieldData::FieldPos();
    CellIndex best{0, 0};
    // Also a limit: an empty cell at MAX_DISTANCE or farther is not taken, and (0, 0) stands.
    float bestDistance = FieldData::MAX_DISTANCE;
    for (int r = 0; r < field.rows(); ++r) {
        for (int c = 0; c < field.cols(); ++c) {
            if (field(r, c) != FieldData::NONE || !slots.InBounds(r, c)) continue;
            const float d = engine::Vec2::Distance(slots(r, c), pos);
            if (d < bestDistance) {  // strictly nearer: ties keep the first cell
                bestDistance = d;
                best = {r, c};
            }
        }
    }
    return best;
}

}  // namespace bolubo

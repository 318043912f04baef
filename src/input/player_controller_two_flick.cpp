// The pair controller in flick input: the flung pair's flight and its landing in the field.
#include "input/base_poin_setup.h"
#include "input/field_cells.h"
#include "input/player_controller_two.h"
#include "pieces/poins_generator.h"
#include "platform/physics.h"
#include "rules/animation_key.h"
#include "rules/base_poin.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace field_cells;

void PlayerController_Two::FlickDir() {
    GameObject* main = m_myPoin[MAIN].get();
    GameObject* sub = m_myPoin[SUB].get();
    if (!main || !sub || IsOverlappingEnemyPoin()) {
        SetAnimation(AnimationKey::POIN_HOLD, false);
        m_state = STATE::NONE;
        return;
    }
    m_startPos = PositionOf(*main);
    m_moveTime = 1000;
    // The pair flies one column spacing apart, whatever its orientation.
    Vec2 apart = (PositionOf(*sub) - m_startPos).normalized();
    if (apart == Vec2{}) apart = {0, -1};
    SetPosition2D(*sub, m_startPos + apart * FieldData::POIN_INTERVAL_X);
    PrepareBasePoin(*main);
    PrepareBasePoin(*sub);
    SetAnimation(AnimationKey::POIN_ATTACK, true);
    if (engine::Rigidbody2D* body = m_rigidbody[SUB].get()) body->SetBodyType(engine::BodyType::Kinematic);
}

bool PlayerController_Two::IsOverlappingEnemyPoin() {
    for (const auto& poinRef : m_myPoin) {
        GameObject* poin = poinRef.get();
        if (!poin) continue;
        for (engine::Collider2D* hit : engine::Physics2D::OverlapCircleAll(PositionOf(*poin), 0.1f))
            if (hit->gameObject().CompareTag(FieldData::ENEMY_POIN_TAG)) return true;
    }
    return false;
}

bool PlayerController_Two::MoveFlick() {
    m_moveSpeed = FieldData::POIN_INTERVAL_Y * -1000.0f;
    const Vec2 velocity = m_throwDir * m_moveSpeed;
    if (m_isHit) {
        HitPoins();
        return false;
    }
    const auto outside = [](Vec3 p) {
        return p.x > FieldData::MAX_RIGHT || p.x < FieldData::MAX_LEFT || p.y < FieldData::MAX_BOTTOM;
    };
    // The main poin is measured in the world; the sub poin by its offset from the main poin,
    // so it goes together with the main poin.
    if (GameObject* main = m_myPoin[MAIN].get(); main && !main->destroyPending() && outside(main->transform().position()))
        engine::Destroy(main);
    if (GameObject* sub = m_myPoin[SUB].get(); sub && !sub->destroyPending() && outside(sub->transform().localPosition()))
        engine::Destroy(sub);
    const bool mainGone = IsGone(m_myPoin[MAIN]);
    if (mainGone && IsGone(m_myPoin[SUB])) {
        m_myPoin[MAIN].reset();
        m_myPoin[SUB].reset();
        return false;
    }
    engine::Rigidbody2D* body = mainGone ? m_rigidbody[SUB].get() : m_rigidbody[MAIN].get();
    if (body) body->SetVelocity(velocity * engine::Time::deltaTime());
    return true;
}

void PlayerController_Two::SetTargetIndex(int y, int x, const std::string& name, GameObject* hit) {
    // Only the first poin of the flicked pair to touch the field decides; the stock and the
    // poins of a tap throw carry a BasePoin too.
    if (m_isHit || m_state != STATE::FLICK || GameData::InputType != INPUT_TYPE::FLICK) return;
    if (name != FieldData::PLAYER_POIN_TAG && name != FieldData::PLAYER_SUB_POIN_TAG) return;
    m_height = y;
    m_width = x;
    m_hitTag = name;
    m_hitObject = hit;
    m_isHit = true;
}

void PlayerController_Two::PlaceSecondPoin(GameObject* poin, int row, int column) {
    auto* generator = PoinsGenerator::Instance();
    if (!poin || poin->destroyPending() || !generator) return;
    m_targetPos = SlotPos(row, column);
    if (row >= 2)
        if (GameObject* above = PoinAt(row - 1, column)) m_targetPos = PositionOf(*above) + Vec2{0, FieldData::POIN_INTERVAL_Y};
    poin->transform().SetPosition({m_targetPos.x, m_targetPos.y, 0});
    generator->SetFieldPoins(row, column, 0, poin);
}

void PlayerController_Two::HitPoins() {
    for (int i = 0; i < 2; ++i) {
        if (IsGone(m_myPoin[i])) continue;
        if (engine::Rigidbody2D* body = m_rigidbody[i].get()) {
            body->SetBodyType(engine::BodyType::Dynamic);
            body->SetVelocity({});
        }
        if (auto* base = m_myPoin[i]->GetComponent<BasePoin>()) m_myPoin[i]->RemoveComponent(base);
    }
    auto* generator = PoinsGenerator::Instance();
    if (!generator || !InField(m_height, m_width)) {
        m_myPoin[MAIN].reset();
        m_myPoin[SUB].reset();
        return;
    }

    // The first poin hangs below the nearest poin above it: straight up, up right, up left.
    struct Above {
        int dColumn;
        Vec2 offset;
    };
    const Above aboveOrder[] = {{0, {0, FieldData::POIN_INTERVAL_Y}},
                                {1, {-FieldData::POIN_INTERVAL_X, FieldData::POIN_INTERVAL_Y}},
                                {-1, {FieldData::POIN_INTERVAL_X, FieldData::POIN_INTERVAL_Y}}};
    m_targetPos = SlotPos(m_height, m_width);
    if (m_height >= 1)
        for (const Above& a : aboveOrder)
            if (GameObject* above = PoinAt(m_height - 1, m_width + a.dColumn)) {
                m_targetPos = PositionOf(*above) + a.offset;
                break;
            }

    const bool mainFirst = m_hitTag == FieldData::PLAYER_POIN_TAG;
    if (!mainFirst && m_hitTag != FieldData::PLAYER_SUB_POIN_TAG) {
        m_myPoin[MAIN].reset();
        m_myPoin[SUB].reset();
        return;
    }
    GameObject* first = (mainFirst ? m_myPoin[MAIN] : m_myPoin[SUB]).get();
    GameObject* second = (mainFirst ? m_myPoin[SUB] : m_myPoin[MAIN]).get();
    if (first && !first->destroyPending()) {
        first->transform().SetPosition({m_targetPos.x, m_targetPos.y, 0});
        generator->SetFieldPoins(m_height, m_width, 0, first);
    }

    // The second poin takes the first free neighbour in the turning order; each of the four
    // directions is tried once.
    auto cell = GetAngleIndex(mainFirst);
    for (int tried = 1; cell.first >= 0 && IsOccupied(cell.first, cell.second) && tried < Index(POIN_ANGLE::ANGLE_MAX);
         ++tried) {
        m_angle = static_cast<POIN_ANGLE>((Index(m_angle) + 1) % Index(POIN_ANGLE::ANGLE_MAX));
        cell = GetAngleIndex(mainFirst);
    }
    const bool placeable = cell.first >= 0 && !IsOccupied(cell.first, cell.second);
    if (!placeable) {
        if (second && !second->destroyPending()) engine::Destroy(second);
    } else {
        PlaceSecondPoin(second, cell.first, cell.second);
    }
    m_myPoin[MAIN].reset();
    m_myPoin[SUB].reset();
}

}  // namespace bolubo

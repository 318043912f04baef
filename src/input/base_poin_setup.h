#pragma once
// Readies a poin that is about to be flung: a BasePoin that has not chosen a cell yet and a
// trigger circle that reports contacts.
#include "platform/engine.h"
#include "platform/physics.h"
#include "rules/base_poin.h"

namespace bolubo {

inline void PrepareBasePoin(engine::GameObject& poin) {
    // A poin may carry a BasePoin from its template that already fired while it was dragged
    // over the field; the flight needs a fresh one.
    if (auto* base = poin.GetComponent<BasePoin>()) base->m_isHit = false;
    else poin.AddComponent<BasePoin>();
    if (auto* circle = poin.GetComponent<engine::CircleCollider2D>()) {
        circle->isTrigger = true;
        circle->SetEnabled(true);
    }
}

}  // namespace bolubo

/*
 * Adds aiming frames up into whole seconds; AddLifeTime merely reports the end, and its caller
 * must trigger the change.
 */
#include "pieces/ads_poin.h"

namespace bolubo {

bool AdsPoin::AddLifeTime(float dt) {
    m_elaspedTime += dt;
    if (m_elaspedTime >= 1.0f) {
        ++m_seconds;
        m_elaspedTime = 0;
    }
    return m_seconds >= LIFE_SECS;
}

void AdsPoin::ChangeOjamaPoin() {
    if (engine::SpriteRenderer* badge = m_spriteRenderer.get()) badge->sprite.clear();
    gameObject().RemoveComponent(this);
}

}  // namespace bolubo

#pragma once
// On an ads poin: its life in aiming seconds. When the life is over, or the player takes up the
// offer, the poin turns into an ojama poin and this component goes.
#include "platform/engine.h"
#include "platform/render.h"

namespace bolubo {

class AdsPoin : public engine::Component {
public:
    static constexpr int LIFE_SECS = 60;  // whole seconds of aiming time

    int m_seconds = 0;
    float m_elaspedTime = 0;  // seconds toward the next whole second
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;  // the advertisement badge

    // Counts one aiming frame of dt seconds; true once the life is over.
    bool AddLifeTime(float dt);
    // Clears the badge and removes this component.
    void ChangeOjamaPoin();
};

}  // namespace bolubo

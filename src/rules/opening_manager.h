#pragma once
// The game-start banner before play (and the tutorial panel, when shown first).
#include <cstdint>

#include "platform/animation.h"
#include "platform/engine.h"
#include "rules/singleton_component.h"

namespace bolubo {

class OpeningManager : public SingletonComponent<OpeningManager> {
public:
    enum class State : int32_t { Tutorial = 0, Opening = 1 };

    void Begin();
    // True while the opening is still running.
    bool IUpdate();

    State state() const { return m_state; }
    void SetState(State s) { m_state = s; }

    State m_state = State::Opening;
    engine::Ref<engine::GameObject> m_gameStartUI;
    engine::Ref<engine::GameObject> m_tutorialUI;
    engine::Ref<engine::Animator> m_gameStartUIAnimator;
};

}  // namespace bolubo

#pragma once
// A canvas that survives scene changes and carries a return button; shown and hidden as a whole.
#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/singleton_component.h"

namespace bolubo {

class PlayerCanvasController : public SingletonComponent<PlayerCanvasController> {
public:
    engine::Ref<engine::Button> ReturnButton;  // set by the scene builder

    void Start() override;
    void Update() override {}
    void Enable(bool flg);
};

}  // namespace bolubo

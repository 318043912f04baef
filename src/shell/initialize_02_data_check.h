#pragma once
// "02_DataCheck": creates the player record from the save store, writes the first-run
// settings, applies the sound settings, then opens the title.
#include "platform/engine.h"

namespace bolubo {

class Initialize_02_DataCheck : public engine::Component {
public:
    void Start() override;

    // Fills the player record; takes one frame.
    engine::Task CheckData();
    void GoToTitle();
    // The game's store page, for a control of this scene.
    void GoToStore();

    // The first-run settings, each written only where the store has no entry yet, so a
    // setting chosen before the first round survives a restart. True when anything was written.
    static bool WriteFirstRunDefaults();

private:
    engine::Task Run();
};

}  // namespace bolubo

#pragma once
// The components that take the game from the process start to the title: the manager scene's
// loader and set-up, the marker for objects that outlive scene changes, and the splash.
#include "platform/engine.h"

namespace bolubo {

class ManagerSceneAutoLoader {
public:
    // Run by the engine once, before the first scene: adds "00_Manager" on top of it unless the
    // manager scene (or its persisted managers) is there already.
    static void LoadManagerScene();
};

// On each object of the manager scene: it survives every later scene change.
class PersistAcrossScenes : public engine::Component {
public:
    void Awake() override;
};

// "00_Manager": the frame rate and the advertisement service.
class Initialize_00_Manager : public engine::Component {
public:
    void Start() override;
};

// "01_Splash": straight on to the data check.
class Initialize_01_Splash : public engine::Component {
public:
    void Start() override;
};

}  // namespace bolubo

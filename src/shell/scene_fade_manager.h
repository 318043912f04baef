#pragma once
// The one way the game changes scenes. Lives in the manager scene and survives every change.
#include <string>

#include "platform/text.h"
#include "rules/singleton_component.h"

namespace bolubo {

class SceneFadeManager : public SingletonComponent<SceneFadeManager> {
public:
    static constexpr engine::TextId LOAD_FAILED_MESSAGE = engine::TextId::SceneLoadFailed;

    // Plays the button sound when ButtonRing, stops the music when isStopBgm, then asks for the
    // scene; it replaces the current one at the end of this frame, so state the caller sets
    // afterwards still reaches it. interval (seconds) is accepted for every caller and has no
    // effect: the change has no fade. A scene that cannot be loaded shows the failure dialog and
    // the game stays where it is; false is returned then.
    static bool Load(const std::string& scene, float interval, bool isStopBgm = false, bool ButtonRing = false);
};

}  // namespace bolubo

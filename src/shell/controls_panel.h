#pragma once
// The controls page of the options: each command's keys and controller buttons. A press on a
// place waits for the key or button to put there; one that another command has asks which to
// keep; one press restores the defaults.
#include <optional>
#include <string>
#include <vector>

#include "input/key_map.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class ControlsPanel : public engine::Component {
public:
    struct Place {
        KeyMap::Slot slot;
        engine::Ref<engine::GameObject> button;
    };
    std::vector<Place> m_places;
    engine::Ref<engine::Text> m_prompt;

    // Object names of the places, e.g. "Key_THROW_0" and "Pad_PAUSE_1".
    static std::string PlaceName(KeyMap::Slot slot);

    void OnPlace(KeyMap::Slot slot);
    void OnDefaults();
    void Refresh();
    void Update() override;

    std::optional<KeyMap::Slot> waiting() const { return m_waiting; }

private:
    template <class Input>
    void Offer(Input input);
    bool DialogOpen() const;

    std::optional<KeyMap::Slot> m_waiting;
    bool m_asking = false;  // a clash dialog is open
};

}  // namespace bolubo

#pragma once
// Once, in a player's first round: a line of text under the border line saying why the mass races
// down to it at the start and after a level-up.
#include "platform/engine.h"
#include "platform/task.h"
#include "rules/singleton_component.h"

namespace bolubo {

class BorderLineHint : public SingletonComponent<BorderLineHint> {
public:
    static constexpr float SHOW_SECONDS = 8.0f;  // game time

    static constexpr float BELOW_LINE = 70.0f;    // canvas units from the line's centre to the text's

    engine::Ref<engine::GameObject> m_label;  // over the field, where the poins cannot hide it
    engine::Ref<engine::GameObject> m_line;   // the border line on the backdrop, which it follows

    void Show();
    void Update() override;

private:
    engine::Task HideLater();
};

}  // namespace bolubo

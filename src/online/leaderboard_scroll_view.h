#pragma once
// A vertical list that the player drags: it stacks the children of its content object from the
// top, moves them with the pointer held inside its own rectangle, stops at both ends, and hides
// the rows that do not lie wholly inside it (the canvas draws no masks).
#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class LeaderboardScrollView : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_content;  // its children are the rows
    float m_rowHeight = 120;                    // canvas units from one row's top to the next
    float m_scrollPosition = 0;                 // canvas units scrolled down from the top

    void Update() override;

    // Rows stacked, clamped, culled; also what every frame does.
    void Layout();
    // The largest scroll position that keeps the last row in view.
    float MaxScroll() const;
    void ScrollTo(float position);

private:
    engine::RectTransform* ViewRect() const;
    bool m_dragging = false;
    float m_lastPointerY = 0;  // screen pixels
};

}  // namespace bolubo

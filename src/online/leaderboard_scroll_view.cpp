#include "online/leaderboard_scroll_view.h"

#include <algorithm>

#include "platform/input.h"

namespace bolubo {
namespace {

constexpr float kEdge = 0.5f;  // canvas units a row may stand past an edge and still count as inside

}  // namespace

void LeaderboardScrollView::Update() {
    auto* rect = ViewRect();
    if (rect && engine::Input::GetMouseButtonDown() && rect->ScreenRect().Contains(engine::Input::mousePosition().xy())) {
        m_dragging = true;
        m_lastPointerY = engine::Input::mousePosition().y;
    } else if (m_dragging && engine::Input::GetMouseButton()) {
        // Dragging up (screen y grows) brings the lower rows into view.
        const float y = engine::Input::mousePosition().y;
        ScrollTo(m_scrollPosition + (y - m_lastPointerY) / engine::Canvas::ScaleFactor());
        m_lastPointerY = y;
    } else {
        m_dragging = false;
    }
    Layout();
}

engine::RectTransform* LeaderboardScrollView::ViewRect() const {
    return gameObject().GetComponent<engine::RectTransform>();
}

float LeaderboardScrollView::MaxScroll() const {
    engine::GameObject* content = m_content.get();
    engine::RectTransform* rect = ViewRect();
    if (!content || !rect) return 0;
    const float viewHeight = rect->rect().height;
    int rows = 0;
    for (engine::Transform* child : content->transform().children())
        if (!child->gameObject().destroyPending()) ++rows;
    const float listHeight = static_cast<float>(rows) * m_rowHeight;
    return std::max(0.0f, listHeight - viewHeight);
}

void LeaderboardScrollView::ScrollTo(float position) { m_scrollPosition = std::clamp(position, 0.0f, MaxScroll()); }

void LeaderboardScrollView::Layout() {
    engine::GameObject* content = m_content.get();
    engine::RectTransform* rect = ViewRect();
    if (!content || !rect) return;
    ScrollTo(m_scrollPosition);
    const float viewHeight = rect->rect().height;
    int index = 0;
    for (engine::Transform* child : content->transform().children()) {
        engine::GameObject& row = child->gameObject();
        if (row.destroyPending()) continue;
        auto* rowRect = row.GetComponent<engine::RectTransform>();
        if (!rowRect) continue;
        // Rows hang from the top edge of the list, one below the other.
        const float top = static_cast<float>(index) * m_rowHeight - m_scrollPosition;
        rowRect->anchorMin = rowRect->anchorMax = {0.5f, 1.0f};
        rowRect->pivot = {0.5f, 1.0f};
        rowRect->anchoredPosition = {0, -top};
        const float rowHeight = rowRect->sizeDelta.y;
        // Only whole rows show: a cut one would spill over the panels around the list.
        row.SetActive(top > -kEdge && top + rowHeight < viewHeight + kEdge);
        ++index;
    }
}

}  // namespace bolubo

/*
 * Shows a label for a fixed span of game time and holds it below the border line: Show starts the
 * timer, and Update re-places the label while it is active.
 */
#include "pieces/border_line_hint.h"

#include "platform/ui.h"

namespace bolubo {

void BorderLineHint::Show() {
    if (engine::GameObject* label = m_label.get()) label->SetActive(true);
    StartTask(HideLater());
}

void BorderLineHint::Update() {
    engine::GameObject* label = m_label.get();
    engine::GameObject* line = m_line.get();
    if (!label || !line || !label->activeSelf()) return;
    auto* to = label->GetComponent<engine::RectTransform>();
    auto* from = line->GetComponent<engine::RectTransform>();
    // Only y is written, so the label keeps its own x.
    if (to && from) to->anchoredPosition.y = from->anchoredPosition.y - BELOW_LINE;
}

engine::Task BorderLineHint::HideLater() {
    co_await engine::Seconds(SHOW_SECONDS);
    if (engine::GameObject* label = m_label.get()) label->SetActive(false);
}

}  // namespace bolubo

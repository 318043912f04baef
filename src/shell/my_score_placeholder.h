#pragma once
// "05_MyScore" until the leaderboard screen takes its place: the stored high score and a way
// back to the title.
#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class MyScorePlaceholder : public engine::Component {
public:
    bool m_doOnceFlg = false;
    engine::Ref<engine::Text> m_highScoreText;

    void Start() override;
    void OnReturnTitleButton();
};

}  // namespace bolubo

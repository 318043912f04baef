#pragma once
// The round scene "07_Main": its own managers, banner, pause panel and game-over pop-up, plus
// the parts the other subsystems add.

namespace bolubo {

void RegisterRoundScene();

}  // namespace bolubo

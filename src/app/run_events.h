#pragma once
// Moments of a run worth a look (a chain read-out, a blast, a level-up, game over), found by
// watching the game after each frame. Scripted screenshot tours take their pictures there.
#include "app/summary.h"

namespace bolubo::app {

class RunEvents {
public:
    void Watch(long long frame);
    const RunEventList& events() const { return events_; }

private:
    void Note(long long frame, const char* what, bool now, bool& before);
    RunEventList events_;
    bool chain_ = false, blast_ = false, allClear_ = false, levelUp_ = false, over_ = false;
};

}  // namespace bolubo::app

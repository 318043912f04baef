// Box2D reads the wall clock several times in every step, for a profile of the step that nothing
// here reads. The worker's own definitions of its timer take the place of the library's (the
// program's definitions are found before a shared library's), so a replayed step costs no clock
// reads. The simulation never sees the timer: a replay's result is the same either way.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }

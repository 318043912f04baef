#pragma once
// Work that may run beside the game (painting art, rendering sound) yields to it: on a machine
// with one free core the frame must never wait for it.
#include <pthread.h>
#include <sched.h>

namespace engine::sdl {

// Moves the calling thread to the idle scheduling class, which runs only when nothing else wants
// the core. Best effort: a system that refuses keeps the normal priority.
inline void YieldToTheGame() {
#ifdef SCHED_IDLE
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

}  // namespace engine::sdl

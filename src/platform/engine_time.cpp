// Time, the application's flags and the one random generator.
#include "platform/internal/engine_state.h"

#include <random>

namespace engine {

double Time::time() { return static_cast<double>(Frame().frame) * kStep; }
long long Time::frameCount() { return Frame().frame; }

void Application::SetTargetFrameRate(int fps) { Frame().targetFrameRate = fps; }
int Application::targetFrameRate() { return Frame().targetFrameRate; }
bool Application::isFocused() { return Frame().focused; }
void Application::Quit() { Frame().quit = true; }
bool Application::quitRequested() { return Frame().quit; }

namespace {
struct RandomState {
    uint32_t seed = 5489u;
    std::mt19937 gen{5489u};
};
RandomState& Rng() {
    static RandomState r;
    return r;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    Rng().seed = seed;
    Rng().gen.seed(seed);
}
uint32_t Random::seed() { return Rng().seed; }

// Our own reduction of the 32-bit draw, so that a seed means the same run with any library.
int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    const uint64_t draw = (static_cast<uint64_t>(Rng().gen()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(draw));
}

float Random::Range(float a, float b) {
    const double unit = static_cast<double>(Rng().gen()) / 4294967296.0;
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace engine

#pragma once
// The primary pointer (mouse or first touch), keys and game-controller buttons, per frame.
// Positions are screen pixels with the origin at the lower left corner.
#include <bitset>
#include <cstdint>

#include "platform/math.h"

namespace engine {

// New keys go before Count only: a replay stores the keys as bits in this order.
enum class Key : uint8_t {
    Left, Right, Up, Down, Space, Enter, Escape, Z, X, C, P, F11,
    A, B, D, E, F, G, H, I, J, K, L, M, N, O, Q, R, S, T, U, V, W, Y,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Tab, Backspace,
    Count
};
enum class PadButton : uint8_t { A, B, X, Y, Left, Right, Up, Down, Start, LeftShoulder, RightShoulder, Count };

// Everything a frame takes from outside; recorded and replayed as it is.
struct InputFrame {
    bool pointerDown = false;
    Vec2 pointer{};
    std::bitset<static_cast<size_t>(Key::Count)> keys;
    std::bitset<static_cast<size_t>(PadButton::Count)> pad;
    bool focused = true;
    bool operator==(const InputFrame&) const = default;
};

class Input {
public:
    static bool GetMouseButtonDown(int button = 0);  // pressed this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // released this frame
    static Vec3 mousePosition();
    static bool GetKeyDown(Key k);
    static bool GetKey(Key k);
    static bool GetButtonDown(PadButton b);
    static bool GetButton(PadButton b);
    static const InputFrame& current();
};

}  // namespace engine

/*
 * Folds SDL's event stream into latches, a pointer position and a focus flag, then hands them out
 * as one InputFrame per step. Key, button, stick and pointer events end in Latch::Press or
 * Latch::Release, and only NextFrame moves a latch on to the state it shows. NextFrame uses up
 * queued presses, so it is called once per step, after that step's events went through Handle.
 * Mouse and finger share one latch and one position.
 */
#include "platform/sdl/input_collector.h"

#include <algorithm>

namespace engine::sdl {
namespace {

struct KeyBinding {
    SDL_Keycode sdl;
    Key key;
    bool typed;  // also a character of text entry
};
const KeyBinding kKeys[] = {
    {SDLK_LEFT, Key::Left, false},   {SDLK_RIGHT, Key::Right, false}, {SDLK_UP, Key::Up, false},
    {SDLK_DOWN, Key::Down, false},   {SDLK_SPACE, Key::Space, true},  {SDLK_RETURN, Key::Enter, false},
    {SDLK_KP_ENTER, Key::Enter, false}, {SDLK_ESCAPE, Key::Escape, false}, {SDLK_z, Key::Z, true},
    {SDLK_x, Key::X, true},          {SDLK_c, Key::C, true},          {SDLK_p, Key::P, true},
    {SDLK_F11, Key::F11, false},
    // The other letters and digits, so that the controls can be put on them.
    {SDLK_a, Key::A, true}, {SDLK_b, Key::B, true}, {SDLK_d, Key::D, true}, {SDLK_e, Key::E, true},
    {SDLK_f, Key::F, true}, {SDLK_g, Key::G, true}, {SDLK_h, Key::H, true}, {SDLK_i, Key::I, true},
    {SDLK_j, Key::J, true}, {SDLK_k, Key::K, true}, {SDLK_l, Key::L, true}, {SDLK_m, Key::M, true},
    {SDLK_n, Key::N, true}, {SDLK_o, Key::O, true}, {SDLK_q, Key::Q, true}, {SDLK_r, Key::R, true},
    {SDLK_s, Key::S, true}, {SDLK_t, Key::T, true}, {SDLK_u, Key::U, true}, {SDLK_v, Key::V, true},
    {SDLK_w, Key::W, true}, {SDLK_y, Key::Y, true}, {SDLK_0, Key::Num0, true}, {SDLK_1, Key::Num1, true},
    {SDLK_2, Key::Num2, true}, {SDLK_3, Key::Num3, true}, {SDLK_4, Key::Num4, true}, {SDLK_5, Key::Num5, true},
    {SDLK_6, Key::Num6, true}, {SDLK_7, Key::Num7, true}, {SDLK_8, Key::Num8, true}, {SDLK_9, Key::Num9, true},
    {SDLK_TAB, Key::Tab, false}, {SDLK_BACKSPACE, Key::Backspace, true},
};

struct PadBinding {
    Uint8 sdl;
    PadButton button;
};
const PadBinding kPad[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
};

constexpr Sint16 kStickThreshold = 16000;  // of 32767: a deliberate push of the left stick

size_t I(Key k) { return static_cast<size_t>(k); }
size_t I(PadButton b) { return static_cast<size_t>(b); }

}  // namespace

void InputCollector::Latch::Press() {
    // Only a change from up to down counts as a press, so repeated calls while held add nothing.
    // OnAxis depends on this, as it calls Press for each movement of a pushed stick. Beyond
    // kMaxQueued further presses are dropped, which bounds how long old presses keep playing out.
    if (!held) queued = std::min(queued + 1, kMaxQueued);
    held = true;
}

void InputCollector::Latch::Release() { held = false; }

bool InputCollector::Latch::Frame() {
    // Two full taps between frames leave queued at 2 and held false. The next four calls then
    // return true, false, true, false: the first press is taken, a gap is shown, the second is
    // taken, and the empty queue falls through to held.
    if (queued > 0) {
        // A frame up between two shown presses, then the next press.
        if (shown) return shown = false;
        --queued;
        return shown = true;
    }
    return shown = held;
}

InputCollector::~InputCollector() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void InputCollector::SetPointer(float x, float y, SDL_Point windowSize, SDL_Point pixelSize) {
    const float sx = windowSize.x > 0 ? static_cast<float>(pixelSize.x) / windowSize.x : 1;
    const float sy = windowSize.y > 0 ? static_cast<float>(pixelSize.y) / windowSize.y : 1;
    // SDL counts y downwards from the top, so it is flipped before scaling. In a 400x300 window
    // with 800x600 pixels, the point (100, 50) becomes (200, 500).
    position_ = {x * sx, (static_cast<float>(windowSize.y) - y) * sy};
}

void InputCollector::OnKey(SDL_Keycode key, bool down) {
    for (const auto& b : kKeys) {
        if (b.sdl != key) continue;
        // Only the press is swallowed while typing. The release still goes through, so a key held
        // when typing began does not stay down.
        if (down && typing_ && b.typed) return;
        down ? keys_[I(b.key)].Press() : keys_[I(b.key)].Release();
    }
}

void InputCollector::OnPad(Uint8 button, bool down) {
    for (const auto& b : kPad)
        if (b.sdl == button) down ? pad_[I(b.button)].Press() : pad_[I(b.button)].Release();
}

void InputCollector::OnAxis(Uint8 axis, Sint16 value) {
    // Each event settles both directions, so a stick thrown straight from left to right releases
    // one and presses the other. With a threshold of 16000, a value of -20000 presses the negative
    // side and 5000 releases both.
    auto set = [&](PadButton negative, PadButton positive) {
        value < -kStickThreshold ? pad_[I(negative)].Press() : pad_[I(negative)].Release();
        value > kStickThreshold ? pad_[I(positive)].Press() : pad_[I(positive)].Release();
    };
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) set(PadButton::Left, PadButton::Right);
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) set(PadButton::Up, PadButton::Down);
}

void InputCollector::Handle(const SDL_Event& e, SDL_Point windowSize, SDL_Point pixelSize) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are skipped
        // because the finger cases already handle the touch. A real mouse is ignored while a
        // finger holds the pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerActive_) break;
        SetPointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize, pixelSize);
        pointer_.Press();
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerActive_) break;
        SetPointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize, pixelSize);
        pointer_.Release();
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerActive_) break;
        SetPointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowSize, pixelSize);
        break;
    case SDL_FINGERDOWN:
        if (fingerActive_) break;  // only the first finger is the pointer
        fingerActive_ = true;
        finger_ = e.tfinger.fingerId;
        // Finger coordinates run from 0 to 1 across the window, so they are turned into points
        // first, as SetPointer expects.
        SetPointer(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y, windowSize, pixelSize);
        pointer_.Press();
        break;
    case SDL_FINGERMOTION:
        if (fingerActive_ && e.tfinger.fingerId == finger_)
            SetPointer(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y, windowSize, pixelSize);
        break;
    case SDL_FINGERUP:
        if (!fingerActive_ || e.tfinger.fingerId != finger_) break;
        fingerActive_ = false;
        SetPointer(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y, windowSize, pixelSize);
        pointer_.Release();
        break;
    case SDL_KEYDOWN:
        // Repeats must be dropped here: a key pressed while typing was not latched, and its repeat
        // after typing ends would otherwise count as a new press.
        if (!e.key.repeat) OnKey(e.key.keysym.sym, true);
        break;
    case SDL_KEYUP: OnKey(e.key.keysym.sym, false); break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index, while in the removal event it is an instance
        // id, hence the lookup through the joystick below.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                controllers_.erase(it);
                // erase leaves the iterator invalid, so the loop must end here.
                break;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN: OnPad(e.cbutton.button, true); break;
    case SDL_CONTROLLERBUTTONUP: OnPad(e.cbutton.button, false); break;
    case SDL_CONTROLLERAXISMOTION: OnAxis(e.caxis.axis, e.caxis.value); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: focused_ = false; break;
        default: break;
        }
        break;
    default: break;
    }
}

InputFrame InputCollector::NextFrame() {
    InputFrame f;
    f.pointerDown = pointer_.Frame();
    f.pointer = position_;
    for (size_t i = 0; i < I(Key::Count); ++i) f.keys[i] = keys_[i].Frame();
    for (size_t i = 0; i < I(PadButton::Count); ++i) f.pad[i] = pad_[i].Frame();
    f.focused = focused_;
    return f;
}

}  // namespace engine::sdl

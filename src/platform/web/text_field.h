#pragma once
// Typing into the game's focused text field (name entry) in the browser: a page input is laid
// over the field, so a phone shows its own keyboard and input methods work; what is typed goes
// into the field as it changes, and Enter or leaving the input ends the edit.
#include <SDL.h>

#include <string>

namespace engine::web {

class TextField {
public:
    // Shows or hides the page input as a field gains or loses focus; copies what was typed.
    void Follow(SDL_Point windowPoints, SDL_Point windowPixels);
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// At most `limit` characters (code points) of UTF-8 text; 0: no limit.
std::string LimitCharacters(const std::string& text, int limit);

}  // namespace engine::web

#pragma once
// The desktop share sheet: the picture stays where the game wrote it, the text goes to the
// clipboard through wl-copy, xclip or xsel, and the picture's folder opens with xdg-open. Every
// helper is started with an argument vector, never through a shell.
#include <functional>
#include <memory>
#include <string>

#include "platform/share.h"

namespace engine {

// capture writes the window's pixels as a PNG; empty when there is no window.
using ScreenCapture = std::function<bool(const std::string& pngPath)>;

std::unique_ptr<ShareSheet> MakeDesktopShareSheet(ScreenCapture capture);

}  // namespace engine

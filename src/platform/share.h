#pragma once
// The share sheet: a subject, a text and a picture.
#include <string>

namespace engine {

struct ShareRequest {
    std::string subject;
    std::string text;
    std::string imagePath;  // a PNG written by the game, or empty
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool Share(const ShareRequest& request) = 0;
    // Captures what the screen shows into a PNG; false when no picture can be made.
    virtual bool CaptureScreen(const std::string& pngPath) = 0;
};

void SetShareSheet(ShareSheet* sheet);
ShareSheet& Shares();

}  // namespace engine

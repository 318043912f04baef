#pragma once
// The share sheet: a subject, a text and a picture.
#include <functional>
#include <string>

namespace engine {

struct ShareRequest {
    std::string subject;
    std::string text;
    std::string imagePath;  // a PNG written by the game, or empty
    // Told how the share ended and which target the player chose; may be empty.
    std::function<void(const std::string& result, const std::string& target)> onResult;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool Share(const ShareRequest& request) = 0;
    // The program this machine lacks for the last Share that failed, or empty.
    virtual std::string MissingHelper() const { return {}; }
    // Captures what the screen shows into a PNG; false when no picture can be made.
    virtual bool CaptureScreen(const std::string& pngPath) = 0;
};

// Paints one of the game's share pictures (by resource name) into a PNG, with an optional
// caption drawn on it; false when the picture is unknown or the file cannot be written.
bool WriteSharePicture(const std::string& resource, const std::string& caption, const std::string& pngPath);

void SetShareSheet(ShareSheet* sheet);
ShareSheet& Shares();

}  // namespace engine

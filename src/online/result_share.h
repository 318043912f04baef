#pragma once
// Sharing a round's result: the message for the mode and level reached, the picture written to
// the temporary file, and the request handed to the platform's share sheet.
#include <functional>
#include <string>

#include "platform/task.h"
#include "rules/game_types.h"

namespace bolubo {

class ResultShare {
public:
    static constexpr const char* SHARE_IMAGE_RESOURCE = "UI/Share/ShareImg";
    static constexpr const char* SHARE_IMAGE_FILE = "shared img.png";
    // Level index from which the message says the player fought the god of the last stage.
    static constexpr int GOD_LEVEL_INDEX = 199;

    using ResultCallback = std::function<void(const std::string& result, const std::string& target)>;

    // The message for the current mode, level and score, with the share link.
    static std::string GetShareMessage();
    static std::string ShareMessage(MODE_TYPE mode, int levelIndex, int score, const std::string& storeUrl);

    // "shared img.png" in the application's temporary cache directory (created when missing).
    static std::string TemporaryImagePath();

    // The fixed share picture, written one frame after the call, then shared. A caption (the
    // score) is drawn on the picture when given.
    static engine::Task LoadImageAndShare(std::string subject, std::string message, std::string caption = {});
    // Waits for the frame to be drawn, writes the screen's pixels, then shares with a result
    // callback.
    static engine::Task TakeScreenshotAndShare(std::string subject, std::string message, ResultCallback onResult);
};

}  // namespace bolubo

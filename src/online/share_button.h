#pragma once
// Two further share actions for the buttons of the scene that carries it: the fixed picture
// with the score, and a screenshot.
#include <string>

#include "platform/engine.h"

namespace bolubo {

class ShareButton : public engine::Component {
public:
    static constexpr const char* SUBJECT = "Subject goes here";

    std::string shareMessage;  // the text of the next share

    void ClickShareButton();
    void ClickScreenShotShareButton();

private:
    engine::Task LoadImageAndShare();
    engine::Task TakeScreenshotAndShare();
};

}  // namespace bolubo

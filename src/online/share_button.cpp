/*
 * Each click composes shareMessage and then starts a task that hands it to ResultShare. Both
 * actions use the same field, so the text has to be set before the task that reads it starts.
 */
#include "online/share_button.h"

#include "online/result_share.h"
#include "platform/log.h"
#include "platform/text.h"
#include "rules/game_data.h"

namespace bolubo {

void ShareButton::ClickShareButton() {
    shareMessage = engine::TrFormat(engine::TextId::ShareScore, {std::to_string(GameData::User().scoreData.Score())});
    StartTask(LoadImageAndShare());
}

void ShareButton::ClickScreenShotShareButton() {
    shareMessage = engine::Tr(engine::TextId::ShareScreenshot);
    StartTask(TakeScreenshotAndShare());
}

engine::Task ShareButton::LoadImageAndShare() {
    const std::string caption = "SCORE " + std::to_string(GameData::User().scoreData.Score());
    co_await ResultShare::LoadImageAndShare(SUBJECT, shareMessage, caption);
}

engine::Task ShareButton::TakeScreenshotAndShare() {
    // Only the screenshot share reports its outcome, which is logged and changes nothing else.
    co_await ResultShare::TakeScreenshotAndShare(SUBJECT, shareMessage, [](const std::string& result, const std::string& target) {
        engine::LogInfo("Share result: " + result + ", selected app: " + target);
    });
}

}  // namespace bolubo

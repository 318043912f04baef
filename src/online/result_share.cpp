#include "online/result_share.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/share.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

// The stage modes as their messages name them.
struct StageModeName {
    MODE_TYPE mode;
    const char* name;
};
constexpr std::array<StageModeName, 2> STAGE_MODE_NAMES{{{MODE_TYPE::NORMAL, "NormalMode"},
                                                          {MODE_TYPE::EXPERT, "ExpertMode"}}};

std::string ScoreAttackText(bool fightsGod, int score) {
    return std::string(GameData::GAME_TITLE) + (fightsGod ? "で神と戦い「 " : "で「 ") + std::to_string(score) +
           " 点 」取りました！";
}

std::string StageModeText(const char* modeName, bool fightsGod, int shownLevel) {
    return std::string(GameData::GAME_TITLE) + "\t" + modeName + "で「 Level" + std::to_string(shownLevel) + " 」に到達" +
           (fightsGod ? "し、神と戦いました！" : "しました！");
}

}  // namespace

std::string ResultShare::ShareMessage(MODE_TYPE mode, int levelIndex, int score, const std::string& storeUrl) {
    const bool fightsGod = levelIndex >= GOD_LEVEL_INDEX;
    std::string text = ScoreAttackText(fightsGod, score);
    for (const auto& stage : STAGE_MODE_NAMES)
        if (stage.mode == mode) text = StageModeText(stage.name, fightsGod, levelIndex + 1);
    return text + "\n" + storeUrl;
}

std::string ResultShare::GetShareMessage() {
    const UserData& user = GameData::User();
    return ShareMessage(GameData::ModeType, user.UserLevel, user.scoreData.Score(), GameData::StoreUrl());
}

std::string ResultShare::TemporaryImagePath() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(engine::Device().FilesDir()) / "cache";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        engine::LogWarning("共有画像の一時フォルダを作れません : " + dir.string() + " : " + ec.message());
        return {};
    }
    return (dir / SHARE_IMAGE_FILE).string();
}

engine::Task ResultShare::LoadImageAndShare(std::string subject, std::string message, std::string caption) {
    co_await engine::NextFrame{};
    engine::ShareRequest request{std::move(subject), std::move(message), {}, {}};
    const std::string path = TemporaryImagePath();
    // A picture that cannot be written leaves the share to the text alone.
    if (!path.empty() && engine::WriteSharePicture(SHARE_IMAGE_RESOURCE, caption, path)) request.imagePath = path;
    else engine::LogWarning("共有画像を書き出せませんでした");
    engine::Shares().Share(request);
}

engine::Task ResultShare::TakeScreenshotAndShare(std::string subject, std::string message, ResultCallback onResult) {
    // The task phase runs before drawing, so the frame before this one is the drawn one.
    co_await engine::NextFrame{};
    engine::ShareRequest request{std::move(subject), std::move(message), {}, std::move(onResult)};
    const std::string path = TemporaryImagePath();
    if (!path.empty() && engine::Shares().CaptureScreen(path)) request.imagePath = path;
    else engine::LogWarning("スクリーンショットを書き出せませんでした");
    engine::Shares().Share(request);
}

}  // namespace bolubo

#include "online/result_share.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/share.h"
#include "platform/text.h"
#include "rules/game_data.h"
#include "shell/open_or_tell.h"

namespace bolubo {
namespace {

// Each mode's message, below the god's level and from it on; the number is the score in score
// attack and the level shown in the stage modes.
struct ModeMessage {
    MODE_TYPE mode;
    engine::TextId usual;
    engine::TextId god;
    bool showsLevel;
};
constexpr std::array<ModeMessage, 3> MODE_MESSAGES{{
    {MODE_TYPE::SCORE_ATTACK, engine::TextId::ShareScoreAttack, engine::TextId::ShareScoreAttackGod, false},
    {MODE_TYPE::NORMAL, engine::TextId::ShareNormal, engine::TextId::ShareNormalGod, true},
    {MODE_TYPE::EXPERT, engine::TextId::ShareExpert, engine::TextId::ShareExpertGod, true},
}};

}  // namespace

std::string ResultShare::ShareMessage(MODE_TYPE mode, int levelIndex, int score, const std::string& storeUrl) {
    const bool fightsGod = levelIndex >= GOD_LEVEL_INDEX;
    const ModeMessage* message = &MODE_MESSAGES[0];
    for (const auto& m : MODE_MESSAGES)
        if (m.mode == mode) message = &m;
    const int number = message->showsLevel ? levelIndex + 1 : score;
    return engine::TrFormat(fightsGod ? message->god : message->usual, {std::to_string(number)}) + "\n" + storeUrl;
}

std::string ResultShare::GetShareMessage() {
    const UserData& user = GameData::User();
    return ShareMessage(GameData::ModeType, user.UserLevel, user.scoreData.Score(), GameData::ShareUrl());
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
    if (!engine::Shares().Share(request)) TellShareNotCopied();
}

engine::Task ResultShare::TakeScreenshotAndShare(std::string subject, std::string message, ResultCallback onResult) {
    // The task phase runs before drawing, so the frame before this one is the drawn one.
    co_await engine::NextFrame{};
    engine::ShareRequest request{std::move(subject), std::move(message), {}, std::move(onResult)};
    const std::string path = TemporaryImagePath();
    if (!path.empty() && engine::Shares().CaptureScreen(path)) request.imagePath = path;
    else engine::LogWarning("スクリーンショットを書き出せませんでした");
    if (!engine::Shares().Share(request)) TellShareNotCopied();
}

}  // namespace bolubo

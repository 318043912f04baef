#include "app/settings_file.h"

#include <toml++/toml.h>

namespace bolubo::app {
namespace {

struct TextSetting {
    const char* table;
    const char* key;
    std::string DeploymentSettings::*field;
};

constexpr TextSetting kTexts[] = {
    {"store", "review_url_android", &DeploymentSettings::reviewUrlAndroid},
    {"store", "review_url_ios", &DeploymentSettings::reviewUrlIos},
    {"store", "share_url", &DeploymentSettings::shareUrl},
    {"legal", "terms_url", &DeploymentSettings::regalUrl},
    {"legal", "trade_law_url", &DeploymentSettings::tradeLawUrl},
    {"legal", "privacy_policy_url", &DeploymentSettings::privacyPolicyUrl},
    {"support", "mail_address", &DeploymentSettings::supportMailAddress},
    {"leaderboard", "endpoint", &DeploymentSettings::leaderboardEndpoint},
    {"leaderboard", "title_id", &DeploymentSettings::leaderboardTitleId},
    {"ads", "game_id_android", &DeploymentSettings::adsGameIdAndroid},
    {"ads", "game_id_ios", &DeploymentSettings::adsGameIdIos},
    {"ads", "fill", &DeploymentSettings::adsFill},
    {"save", "password", &DeploymentSettings::savePassword},
    {"save", "salt", &DeploymentSettings::saveSalt},
    {"save", "files_dir", &DeploymentSettings::filesDir},
};

}  // namespace

std::string LoadSettingsFile(const std::string& path, DeploymentSettings& settings) {
    toml::table doc;
    try {
        doc = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        return path + ": " + std::string(e.description());
    }
    for (const auto& s : kTexts) {
        const toml::node_view node = doc[s.table][s.key];
        if (!node) continue;
        const auto* text = node.as_string();
        if (!text) return path + ": " + s.table + "." + s.key + " must be a string";
        settings.*s.field = text->get();
    }
    if (const auto node = doc["ads"]["test_mode"]) {
        const auto* flag = node.as_boolean();
        if (!flag) return path + ": ads.test_mode must be true or false";
        settings.adsTestMode = flag->get();
    }
    if (settings.adsFill != "always" && settings.adsFill != "never" && settings.adsFill != "random")
        return path + ": ads.fill must be always, never or random";
    return {};
}

}  // namespace bolubo::app

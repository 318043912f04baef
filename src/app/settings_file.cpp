/*
 * Loads deployment settings from a size-limited TOML file in stages: read, parse, check names,
 * then convert values. Two static tables say which table and key fill which field, and both the
 * name check and the conversion walk them, so a name is accepted exactly when it is also read.
 * Values are gathered in a copy and reach the caller's settings only after the last check, so a
 * file with an error changes nothing. The first problem found ends the load and is returned as
 * text.
 */
#include "app/settings_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <string_view>

#include "platform/bounded_file.h"

namespace bolubo::app {
namespace {

constexpr size_t kMaxSettingsBytes = 1 << 20;  // a settings file is a few hundred bytes

// One string setting: the member pointer lets a single loop in LoadSettingsFile fill whichever
// field the row names.
struct TextSetting {
    const char* table;
    const char* key;
    std::string DeploymentSettings::*field;
    bool mayBeEmpty;
};

constexpr TextSetting kTexts[] = {
    {"store", "review_url_android", &DeploymentSettings::reviewUrlAndroid, true},
    {"store", "review_url_ios", &DeploymentSettings::reviewUrlIos, true},
    {"store", "share_url", &DeploymentSettings::shareUrl, true},
    {"legal", "terms_url", &DeploymentSettings::regalUrl, true},
    {"legal", "trade_law_url", &DeploymentSettings::tradeLawUrl, true},
    {"legal", "privacy_policy_url", &DeploymentSettings::privacyPolicyUrl, true},
    {"support", "mail_address", &DeploymentSettings::supportMailAddress, true},
    {"leaderboard", "endpoint", &DeploymentSettings::leaderboardEndpoint, true},
    {"leaderboard", "title_id", &DeploymentSettings::leaderboardTitleId, true},
    {"ads", "game_id_android", &DeploymentSettings::adsGameIdAndroid, true},
    {"ads", "game_id_ios", &DeploymentSettings::adsGameIdIos, true},
    {"ads", "fill", &DeploymentSettings::adsFill, true},
    // Every save would fail without a key to encrypt it with.
    {"save", "password", &DeploymentSettings::savePassword, false},
    {"save", "salt", &DeploymentSettings::saveSalt, true},
    {"save", "files_dir", &DeploymentSettings::filesDir, true},
};

struct FlagSetting {
    const char* table;
    const char* key;
    bool DeploymentSettings::*field;
};

constexpr FlagSetting kFlags[] = {
    {"ads", "test_mode", &DeploymentSettings::adsTestMode},
    {"developer", "tools", &DeploymentSettings::developerTools},
    {"purchases", "enabled", &DeploymentSettings::purchasesEnabled},
};

// "FILE:LINE:COLUMN: what", the form editors and terminals link to the place.
std::string At(const std::string& path, const toml::source_region& where, const std::string& what) {
    return path + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) + ": " + what;
}

// The string_view parameter makes == compare characters; two const char* would compare addresses.
bool IsKnownTable(std::string_view table) {
    return std::any_of(std::begin(kTexts), std::end(kTexts), [&](const TextSetting& s) { return s.table == table; }) ||
           std::any_of(std::begin(kFlags), std::end(kFlags), [&](const FlagSetting& s) { return s.table == table; });
}

// Table and key must match in the same row: title_id is known under leaderboard but not under ads.
bool IsKnownKey(std::string_view table, std::string_view key) {
    return std::any_of(std::begin(kTexts), std::end(kTexts), [&](const TextSetting& s) { return s.table == table && s.key == key; }) ||
           std::any_of(std::begin(kFlags), std::end(kFlags), [&](const FlagSetting& s) { return s.table == table && s.key == key; });
}

// A key this game does not read is most likely a misspelt one that would silently do nothing.
std::string CheckNames(const std::string& path, const toml::table& doc) {
    // toml++ keeps a table sorted by key, so with several wrong names the one reported is first by
    // name, not by place in the file.
    for (const auto& [tableName, node] : doc) {
        const std::string table(tableName.str());
        // Catches two mistakes. [sav] is reported as an unknown table, while a top-level save = 1
        // has a known name but is no table, so it is reported as a misplaced setting.
        if (!IsKnownTable(table) || !node.is_table())
            return At(path, tableName.source(), node.is_table() ? "unknown table [" + table + "]" : "unknown setting " + table + " (settings belong in tables such as [save])");
        for (const auto& [keyName, value] : *node.as_table()) {
            const std::string key(keyName.str());
            if (!IsKnownKey(table, key)) return At(path, keyName.source(), "unknown setting " + table + "." + key);
        }
    }
    return {};
}

}  // namespace

std::string LoadSettingsFile(const std::string& path, DeploymentSettings& settings) {
    const engine::FileReadResult read = engine::ReadBoundedRegularFile(path, kMaxSettingsBytes);
    if (!read.ok()) return read.error;
    toml::table doc;
    try {
        doc = toml::parse(read.bytes, path);
    } catch (const toml::parse_error& e) {
        return At(path, e.source(), std::string(e.description()));
    }
    if (std::string error = CheckNames(path, doc); !error.empty()) return error;
    // Starting from the caller's values is what lets a key missing from the file keep its default.
    DeploymentSettings out = settings;
    for (const auto& s : kTexts) {
        // Indexing a missing table or key gives an empty view instead of throwing or inserting, so
        // the test below covers both.
        const toml::node_view node = doc[s.table][s.key];
        if (!node) continue;
        const auto* text = node.as_string();
        const std::string name = std::string(s.table) + "." + s.key;
        if (!text) return At(path, node.node()->source(), name + " must be a string");
        if (!s.mayBeEmpty && text->get().empty()) return At(path, node.node()->source(), name + " must not be empty");
        out.*s.field = text->get();
    }
    for (const auto& s : kFlags) {
        const toml::node_view node = doc[s.table][s.key];
        if (!node) continue;
        const auto* flag = node.as_boolean();
        if (!flag) return At(path, node.node()->source(), std::string(s.table) + "." + s.key + " must be true or false");
        out.*s.field = flag->get();
    }
    // Runs on the merged result, so it also catches a bad value that was already in the caller's
    // settings. An empty ads.fill passes the string loop but is refused here.
    if (out.adsFill != "always" && out.adsFill != "never" && out.adsFill != "random") {
        const toml::node* fill = doc["ads"]["fill"].node();
        const std::string what = "ads.fill must be always, never or random";
        // Without ads.fill in the file there is no line and column to point to, so only the path
        // is named.
        return fill ? At(path, fill->source(), what) : path + ": " + what;
    }
    settings = out;
    return {};
}

}  // namespace bolubo::app

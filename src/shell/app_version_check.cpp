/*
 * Compares the installed build's version code with the store's version text by turning the text
 * into the same kind of integer. CheckLatestVersion needs GameData::AppInfo to be filled first. A
 * missing record or an unreadable text ends in an exception, so a false result always means that a
 * comparison took place.
 */
#include "shell/app_version_check.h"

#include <charconv>
#include <stdexcept>

#include "platform/device.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/app_info_data.h"

namespace bolubo {
namespace {

int ParsePart(const std::string& text, const std::string& whole) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end test is what turns away
    // "2b".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("not a version number: \"" + whole + "\"");
    return value;
}

}  // namespace

int AppVersionCheck::GetVersionCode() { return engine::Device().VersionCode(); }

int AppVersionCheck::ConvertCompareInteger(const std::string& bundleVersion) {
    const size_t dot = bundleVersion.find('.');
    if (dot == std::string::npos) throw std::invalid_argument("not a version number: \"" + bundleVersion + "\"");
    const size_t next = bundleVersion.find('.', dot + 1);
    const int major = ParsePart(bundleVersion.substr(0, dot), bundleVersion);
    // A second dot ends the minor part; without one it runs to the end of the text.
    const int minor = ParsePart(bundleVersion.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1), bundleVersion);
    return major * 10000 + minor * 100;
}

bool AppVersionCheck::CheckLatestVersion() {
    if (!GameData::AppInfo) throw std::runtime_error("no published version is known");
    const int installed = GetVersionCode();
    const int store = ConvertCompareInteger(GameData::AppInfo->appVersion);
    engine::LogInfo("userVersion=" + std::to_string(installed) + "storeVersion=" + std::to_string(store));
    // The store side ends in 00, so only a higher major or minor part counts as newer.
    return installed < store;
}

std::string AppVersionCheck::IntToString() { return IntToString(GetVersionCode()); }

std::string AppVersionCheck::IntToString(int versionCode) {
    // A desktop version code may have fewer than six digits; it reads as if led by zeros.
    std::string digits = std::to_string(versionCode < 0 ? 0 : versionCode);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return digits.substr(0, 2) + "." + digits.substr(2, 2) + "." + digits.substr(4, 2);
}

}  // namespace bolubo

#pragma once
// The application's published state, as a version check would read it. GameData::AppInfo
// points at one when something fills it; nothing at start-up does.
#include <string>

namespace bolubo {

struct AppInfoData {
    std::string os;
    std::string appVersion;  // the store's current version: "major.minor"
    int maintenance = 0;
    std::string maintenanceInfo;
};

}  // namespace bolubo

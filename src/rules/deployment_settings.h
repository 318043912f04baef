#pragma once
// Deployment settings: addresses, service ids and the save-file secret. The defaults are the
// shipped values; a settings file can override every one of them.
#include <string>

namespace bolubo {

struct DeploymentSettings {
    std::string reviewUrlAndroid = "https://bolubo.example/store/android";
    std::string reviewUrlIos = "https://bolubo.example/store/ios";
    std::string shareUrl;  // the link in shared results; empty: the review page
    std::string regalUrl = "https://bolubo.example/legal/terms";
    std::string tradeLawUrl = "https://bolubo.example/legal/tradelaw";
    std::string privacyPolicyUrl = "https://bolubo.example/legal/privacy";
    std::string supportMailAddress = "support@bolubo.example";
    std::string leaderboardEndpoint = "http://127.0.0.1:8765";
    std::string leaderboardTitleId = "BOLUBO";
    std::string adsGameIdAndroid = "bolubo-android";
    std::string adsGameIdIos = "bolubo-ios";
    bool adsTestMode = true;
    std::string adsFill = "always";  // always | never | random (the local house-ad provider)
    std::string savePassword = "quimbex";
    std::string saveSalt = "TzqRnhAvLeGpkWsb";
    bool developerTools = false;    // the developer panel can be opened
    bool purchasesEnabled = false;  // the purchase screen sells its packs
    std::string filesDir;  // empty: the platform's private files directory
};

}  // namespace bolubo

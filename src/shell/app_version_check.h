#pragma once
// The installed build's version against the store's published one. Nothing at start-up calls
// these; errors (an unreadable version text) are thrown to the caller.
#include <string>

namespace bolubo {

class AppVersionCheck {
public:
    // The installed build's version code, as the platform reports it.
    static int GetVersionCode();
    // "1.2" → 10200: first part × 10000 + second part × 100; further parts are ignored.
    static int ConvertCompareInteger(const std::string& bundleVersion);
    // True when the store offers a newer version than the installed one.
    static bool CheckLatestVersion();
    // The version code as three pairs of digits: 10203 → "01.02.03".
    static std::string IntToString();
    static std::string IntToString(int versionCode);
};

}  // namespace bolubo

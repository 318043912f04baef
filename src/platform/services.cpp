// Service slots that a backend fills; until then each answers as a device without it would.
#include <algorithm>
#include <cctype>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/share.h"
#include "platform/url.h"

namespace engine {
namespace {

// Stands in until a backend installs its own services. Each call returns a fixed answer and
// Vibrate does nothing, so callers of Device() need no null check.
class NoDevice : public DeviceServices {
public:
    std::string FilesDir() override { return "."; }
    int VersionCode() override { return 0; }
    std::string VersionName() override { return "0"; }
    std::string Model() override { return "unknown"; }
    std::string OperatingSystem() override { return "unknown"; }
    void Vibrate(int) override {}
};

class NoUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        LogWarning("no URL opener for " + url);
        return false;
    }
};

class NoShareSheet : public ShareSheet {
public:
    bool Share(const ShareRequest&) override { return false; }
    bool CaptureScreen(const std::string&) override { return false; }
};

// Each pair of template arguments has a slot of its own, so a setter and its getter must name the
// same pair. The function-local statics are set up on first use, which lets a getter be called
// before any setter.
template <class T, class Null>
T*& Slot() {
    static Null fallback;
    static T* current = &fallback;
    return current;
}

}  // namespace

// A null argument puts a do-nothing object back. The slot holds a plain pointer and takes no
// ownership, so installed services must outlive their stay in it.
void SetDeviceServices(DeviceServices* s) {
    static NoDevice fallback;
    Slot<DeviceServices, NoDevice>() = s ? s : &fallback;
}
DeviceServices& Device() { return *Slot<DeviceServices, NoDevice>(); }

void SetUrlOpener(UrlOpener* o) {
    static NoUrlOpener fallback;
    Slot<UrlOpener, NoUrlOpener>() = o ? o : &fallback;
}
UrlOpener& Urls() { return *Slot<UrlOpener, NoUrlOpener>(); }

void SetShareSheet(ShareSheet* s) {
    static NoShareSheet fallback;
    Slot<ShareSheet, NoShareSheet>() = s ? s : &fallback;
}
ShareSheet& Shares() { return *Slot<ShareSheet, NoShareSheet>(); }

bool IsOpenableUrl(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "mailto") return url.size() > colon + 1;
    if (scheme != "http" && scheme != "https") return false;
    return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

}  // namespace engine

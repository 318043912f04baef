#pragma once
// What the browser offers the game in place of a phone's: the device (a files folder kept in
// IndexedDB, the build's version, the browser's names, the Vibration API), addresses opened in a
// new tab, and the share sheet of the Web Share API with a fallback where there is none.
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/share.h"
#include "platform/url.h"

namespace engine::web {

class BrowserDevice : public DeviceServices {
public:
    explicit BrowserDevice(std::string filesDir) : filesDir_(std::move(filesDir)) {}
    std::string FilesDir() override { return filesDir_; }
    int VersionCode() override;
    std::string VersionName() override;
    std::string Model() override;            // the browser's user agent
    std::string OperatingSystem() override;  // the platform the browser names
    void Vibrate(int milliseconds) override;

private:
    std::string filesDir_;
};

// window.open in a new tab, without handing the game's page to the opened one.
class BrowserUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// navigator.share with the message and the picture; where the browser cannot share, the message
// goes to the clipboard and the picture is offered as a download. The result reaches the game
// through Pump(), at the start of a frame, never from inside the browser's callback.
class BrowserShareSheet : public ShareSheet {
public:
    explicit BrowserShareSheet(std::function<bool(const std::string&)> capture) : capture_(std::move(capture)) {}
    ~BrowserShareSheet() override;
    bool Share(const ShareRequest& request) override;
    bool CaptureScreen(const std::string& pngPath) override { return capture_ && capture_(pngPath); }
    void Pump();

    // Called by the page's script when a share ends.
    void Finished(int ticket, const std::string& result, const std::string& target);

private:
    struct Pending {
        int ticket;
        std::function<void(const std::string&, const std::string&)> onResult;
        std::string result, target;
        bool done = false;
    };
    std::function<bool(const std::string&)> capture_;
    std::vector<Pending> pending_;
    int next_ = 1;
};

}  // namespace engine::web

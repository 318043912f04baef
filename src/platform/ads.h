#pragma once
// The advertisement service: placements that load and report whether they are ready, full-screen
// advertisements that end with a result, and one banner. Every callback (listener and banner) is
// delivered on the main thread while the service is pumped in the update phase of a frame, never
// from inside a call into the service, so a handler may call the service again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
const char* ToString(PlacementState state);

// How a full-screen advertisement ended.
enum class ShowResult { Failed, Skipped, Finished };
const char* ToString(ShowResult result);

enum class BannerPosition { TopCenter, BottomCenter };

// The banner's callbacks: it became visible, it was hidden, the player clicked it.
struct BannerOptions {
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
    std::function<void()> clickCallback;
};

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStart(const std::string& placementId) = 0;
    virtual void OnAdFinish(const std::string& placementId, ShowResult result) = 0;
};

// Whether a loading placement gets something to show. Only the local house-ad provider decides
// its own fill; it is how tests reach every outcome.
enum class AdFill { Always, Never, Random };
// "always", "never" or "random"; nothing for any other text.
std::optional<AdFill> ParseAdFill(std::string_view text);
const char* ToString(AdFill fill);

class AdService {
public:
    virtual ~AdService() = default;

    // Starts loading every placement. Calling it again starts over: placements reload, a
    // running advertisement and the banner are removed. An empty game id is refused with an
    // error report and leaves the service uninitialised.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsTestMode() const = 0;

    // The listener must be removed before it is destroyed.
    virtual void AddListener(AdListener* listener) = 0;
    virtual void RemoveListener(AdListener* listener) = 0;

    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual PlacementState GetPlacementState(const std::string& placementId) const = 0;

    // Shows a full-screen advertisement. A placement that is not ready, or a second
    // advertisement while one runs, ends at once with the result Failed.
    virtual void Show(const std::string& placementId) = 0;
    virtual bool IsShowing() const = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId, BannerOptions options) = 0;
    // Hides the banner; it stays loaded unless destroy is set.
    virtual void HideBanner(bool destroy = false) = 0;
    virtual bool IsBannerVisible() const = 0;

    // Providers that choose their own fill honour this; others ignore it.
    virtual void SetFill(AdFill /*fill*/) {}
};

// The installed service; the local house-ad provider until another is installed.
void SetAdService(AdService* service);
AdService& Ads();

}  // namespace engine

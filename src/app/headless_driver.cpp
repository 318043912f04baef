/*
 * Drives a run with empty input and no pacing. Open chooses the save directory and sets up the
 * backend, Loop steps the run until Frame returns false, and Close takes both down. Without a data
 * directory in the options, saves go to a temporary one that lasts until Close.
 */
#include "app/headless_driver.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "platform/headless/headless.h"
#include "platform/log.h"

namespace bolubo::app {
namespace {

constexpr long long kDefaultFrames = 60 * 60 * 10;  // ten minutes of play

// A save directory of the run's own, so that every run starts from the same state; removed at
// the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bolubo-run-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in the string's own buffer. If it fails,
        // path_ stays empty, which Open reports as an error.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // With an error_code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class HeadlessDriver final : public Driver {
public:
    explicit HeadlessDriver(const LaunchOptions& options) : options_(options) {}

    std::string Open() override {
        engine::Log::SetConsoleEnabled(options_.verbose);
        std::string filesDir = options_.dataDir;
        if (filesDir.empty()) {
            scratch_.emplace();
            if (scratch_->path().empty()) return "cannot make a temporary save directory";
            filesDir = scratch_->path();
        }
        backend_.emplace();
        backend_->device.filesDir = filesDir;
        backend_->device.versionCode = BOLUBO_VERSION_CODE;
        backend_->device.versionName = BOLUBO_VERSION;
        return {};
    }

    void Loop(Run& run) override {
        while (run.Frame({}, true)) {
        }
    }

    int Close() override {
        // The backend goes first, so its save directory still exists while it is taken down.
        backend_.reset();
        scratch_.reset();
        return kExitOk;
    }

    std::optional<long long> defaultFrameLimit() const override { return kDefaultFrames; }

private:
    LaunchOptions options_;
    std::optional<ScratchDir> scratch_;
    std::optional<engine::headless::Backend> backend_;
};

}  // namespace

std::unique_ptr<Driver> MakeHeadlessDriver(const LaunchOptions& options) { return std::make_unique<HeadlessDriver>(options); }

}  // namespace bolubo::app

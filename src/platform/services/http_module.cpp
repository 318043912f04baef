/*
 * Finds the shared module with the HTTP transport and loads it. HttpModulePaths lists the
 * candidates in order of preference, and LoadHttpModule returns the entry function of the first
 * that works, or the collected reasons when none does.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/services/http_transport.h"

namespace engine {
namespace {

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

}  // namespace

std::vector<std::string> HttpModulePaths() {
    std::vector<std::string> paths;
    const std::string dir = ExecutableDirectory();
    // When the program's own path cannot be read, this candidate is left out and only the build's
    // path remains.
    if (!dir.empty()) paths.push_back(dir + "/" BOLUBO_HTTP_MODULE_FROM_BINDIR);
    paths.push_back(BOLUBO_HTTP_MODULE_BUILT);
    return paths;
}

HttpModule LoadHttpModule(const std::vector<std::string>& paths) {
    // dlopen and dlerror are not safe to race: the client's worker and a test may both load.
    static std::mutex lock;
    std::lock_guard hold(lock);
    HttpModule module;
    auto failed = [&](const std::string& why) { module.failure += (module.failure.empty() ? "" : "; ") + why; };
    for (const auto& path : paths) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failed(why ? why : path + ": cannot be loaded");
            continue;
        }
        if (auto* make = reinterpret_cast<MakeHttpTransportFunction>(dlsym(handle, kHttpModuleEntry))) {
            module.make = make;
            // Drops the reasons left by earlier paths, so failure is empty whenever make is set.
            module.failure.clear();
            return module;
        }
        failed(path + " has no " + kHttpModuleEntry);
        // Only a library without the entry is closed; a successful handle stays open because make
        // points into its code.
        dlclose(handle);
    }
    if (paths.empty()) module.failure = "no place to look for it";
    return module;
}

}  // namespace engine

#pragma once
// Counts completed saves of "savedata.json" in a directory: each one renames a finished
// temporary file over the save file.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace shell_test {

class SaveCounter {
public:
    explicit SaveCounter(const std::string& directory) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SaveCounter() {
        if (fd_ >= 0) close(fd_);
    }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Saves completed since the last call.
    int Take() {
        alignas(inotify_event) char buf[8192];
        int count = 0;
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::strcmp(e->name, "savedata.json") == 0) ++count;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count;
    }

private:
    int fd_ = -1;
};

}  // namespace shell_test

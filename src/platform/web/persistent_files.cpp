#include "platform/web/persistent_files.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/log.h"

// One write at a time; a change made while one runs is written by a second one after it.
EM_JS(void, bolubo_js_write_back, (), {
    const s = Module.boluboSync || (Module.boluboSync = {running: false, again: false, done: 0});
    if (s.running) { s.again = true; return; }
    s.running = true;
    const run = () => FS.syncfs(false, (err) => {
        if (err) console.error("bolubo: saving to IndexedDB failed", err);
        if (s.again) { s.again = false; run(); return; }
        s.running = false;
        s.done++;
    });
    run();
});
EM_JS(int, bolubo_js_writing, (), { const s = Module.boluboSync; return s && (s.running || s.again) ? 1 : 0; });

namespace engine::web {

PersistentFiles::PersistentFiles(std::string folder) : folder_(std::move(folder)), written_(Signature()) {}

// Names, inodes, sizes and change times of everything in the folder: a few files, a few stat
// calls. The inode matters: the browser's file times are coarse, but a save replaces its file.
std::string PersistentFiles::Signature() const {
    std::string out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        out += it->path().string();
        out += ' ' + std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtime) + ' ' +
               std::to_string(st.st_mtim.tv_nsec) + '\n';
    }
    return out;
}

void PersistentFiles::WriteBackIfChanged() {
    std::string now = Signature();
    if (now == written_) return;
    written_ = std::move(now);
    bolubo_js_write_back();
}

void PersistentFiles::WriteBack() {
    written_ = Signature();
    bolubo_js_write_back();
}

bool PersistentFiles::busy() const { return bolubo_js_writing() != 0; }

}  // namespace engine::web

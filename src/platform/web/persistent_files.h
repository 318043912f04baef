#pragma once
// The game's files folder in the browser: an IndexedDB-backed folder, read in by the page before
// the program starts (boot.js) and written back whenever a file in it changed (checked after
// every frame), and when the page is hidden. The bytes are the files' own, so a save file moves between the browser
// and the desktop unchanged.
#include <string>

namespace engine::web {

class PersistentFiles {
public:
    // The folder the page mounted (and filled from IndexedDB).
    explicit PersistentFiles(std::string folder);
    const std::string& folder() const { return folder_; }

    // After a frame: writes back when a file was added, changed or removed.
    void WriteBackIfChanged();
    // Now, whatever the last check said (the page is being hidden).
    void WriteBack();
    // Writes in flight or waiting; for tests that reload the page.
    bool busy() const;

private:
    std::string Signature() const;
    std::string folder_;
    std::string written_;  // Signature() at the last write-back
};

}  // namespace engine::web

#pragma once
// Reads a whole file that the game did not write itself this run (the save file, a replay, the
// settings) without trusting what sits at the path: only a regular file is read, it is opened
// without blocking (a FIFO would hang start-up), and no more than a cap is read (a link to an
// endless device would fill memory).
#include <cstddef>
#include <string>

namespace engine {

enum class FileReadStatus {
    Ok,
    Missing,     // nothing at the path
    NotRegular,  // a directory, FIFO, socket or device
    TooLarge,    // more bytes than the cap
    Unreadable,  // permissions or an I/O error
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Unreadable;
    std::string bytes;  // the whole file when status is Ok
    std::string error;  // a sentence naming the path and the reason, empty when Ok

    bool ok() const { return status == FileReadStatus::Ok; }
};

// At most maxBytes bytes; a file that is larger, or grows past the cap while it is read, is
// TooLarge and none of it is returned.
FileReadResult ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine

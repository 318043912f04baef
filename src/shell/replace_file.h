#pragma once
// Writing a file so that a crash or a full disk at any point leaves either the old file or the
// new one whole, never a mixture (the save file and the kept round use it).
#include <functional>
#include <string>
#include <string_view>

namespace bolubo {

// Writes content to a temporary of the same directory, flushes it and renames it over path;
// beforeRename runs once the content is on the disk. Throws std::runtime_error and leaves the old
// file in place on failure.
void ReplaceFileAtomically(const std::string& directory, const std::string& path, std::string_view content,
                           const std::function<void()>& beforeRename = {});

}  // namespace bolubo

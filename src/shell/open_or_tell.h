#pragma once
// The store, legal, mail and share buttons hand their work to programs of the machine. When one
// cannot do it, the player is told on screen (naming the program this machine lacks, when that
// is why), not only the log.
#include <string>

namespace bolubo {

// Opens the address, or shows why it could not be opened; false then.
bool OpenOrTell(const std::string& url);
// After a share whose message could not be put on the clipboard.
void TellShareNotCopied();

}  // namespace bolubo

#pragma once
// Opens store pages, legal pages and mail. Only http, https and mailto are opened.
#include <string>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or could not be handed on.
    virtual bool Open(const std::string& url) = 0;
    // The program this machine lacks for the last Open that failed (the player is told its
    // name), or empty when nothing was missing.
    virtual std::string MissingHelper() const { return {}; }
};

void SetUrlOpener(UrlOpener* opener);
UrlOpener& Urls();
// The scheme test every opener applies before it hands an address on.
bool IsOpenableUrl(const std::string& url);

}  // namespace engine

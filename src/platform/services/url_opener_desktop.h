#pragma once
// The desktop's URL opener: hands http, https and mailto addresses to a program (xdg-open) as
// one argument of its argument vector, never through a shell, and does not wait for it.
#include <string>

#include "platform/url.h"

namespace engine {

class DesktopUrlOpener : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    // False for a refused address, or when the program could not be started.
    bool Open(const std::string& url) override;
    std::string MissingHelper() const override { return missing_; }

private:
    std::string program_;
    std::string missing_;
};

}  // namespace engine

#pragma once
// Skipping a test whose needs the set-up promises (a package it installs, a server it starts).
// On a machine without them the test skips and says why; under CI (CI=true), where the set-up
// has run, the same is a failure, so a broken promise cannot pass as a skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace test_support {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace test_support

#define SKIP_OR_FAIL_IN_CI(reason)                                           \
    do {                                                                     \
        if (::test_support::UnderCi()) {                                     \
            GTEST_FAIL() << (reason) << " (under CI the set-up provides it)"; \
        } else {                                                             \
            GTEST_SKIP() << (reason);                                        \
        }                                                                    \
    } while (false)

#include <gtest/gtest.h>

#include "platform/internal/task.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleEnabled(false);
    // The game logs a task that throws and goes on; a test fails on it.
    engine::SetTaskFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}

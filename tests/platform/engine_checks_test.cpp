// The engine's own alarms: a reference used after its object is gone, a task that throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/internal/task.h"

using namespace engine;

namespace {

// The backend is a member, so it exists before Boot runs in SetUp and outlives the Shutdown in
// TearDown.
class EngineChecks : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Shutdown();
        SceneManager::Register("A", [](Scene&) {});
        Runtime::Boot("A");
    }
    void TearDown() override { Runtime::Shutdown(); }
    headless::Backend backend;
};

// The throw comes after a wait, so it is raised when the engine resumes the task in a later frame,
// not while Start is calling StartTask.
struct Thrower : Component {
    Task Fail() {
        co_await NextFrame{};
        throw std::runtime_error("the poin left the field");
    }
    void Start() override { StartTask(Fail()); }
};

}  // namespace

TEST_F(EngineChecks, ADebugBuildStopsAtAReferenceWhoseObjectIsGone) {
#ifdef NDEBUG
    GTEST_SKIP() << "references are checked in debug builds (the sanitizer build runs this)";
#else
    Ref<GameObject> poin = GameObject::Create("poin");
    Destroy(poin.get());
    // Destruction takes effect at the end of a frame, so the reference goes empty only after this
    // step.
    backend.Step();
    ASSERT_FALSE(poin);
    EXPECT_DEATH((void)poin->name(), "used after its object was destroyed");
    EXPECT_DEATH((void)(*poin).name(), "used after its object was destroyed");
#endif
}

TEST_F(EngineChecks, ATaskThatThrowsIsReportedToTheFailureHandler) {
    std::vector<std::string> failures;
    SetTaskFailureHandler([&failures](const std::string& what) { failures.push_back(what); });
    GameObject::Create("thrower")->AddComponent<Thrower>();
    backend.Steps(3);
    // The first handler captures the local vector, so it must be replaced before the vector goes.
    // The new one fails the test on any later task failure.
    SetTaskFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "task failed: the poin left the field");
}

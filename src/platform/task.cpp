/*
 * Drives coroutine tasks frame by frame. Begin runs a task to its first wait; each Step then tests
 * that wait and, once it is over, resumes the coroutine. The awaitables record the next wait and
 * resume point in the outermost task's promise, so a nested chain is driven from its root alone.
 * They read the frame and time kept here, which Step sets before resuming; Begin takes neither and
 * relies on the last values set.
 */
#include "platform/internal/task.h"
#include "platform/task.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/log.h"

namespace engine {

namespace {
long long g_frame = 0;
double g_time = 0;

TaskFailureHandler& FailureHandler() {
    static TaskFailureHandler handler;
    return handler;
}
}  // namespace

void SetTaskFailureHandler(TaskFailureHandler handler) { FailureHandler() = std::move(handler); }

// The exception stops here. A nested task that fails still reaches its final suspend, so its
// parent carries on as after a normal end.
void Task::promise_type::unhandled_exception() {
    std::string what = "task failed with an unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = std::string("task failed: ") + e.what();
    } catch (...) {
    }
    LogError(what);
    if (FailureHandler()) FailureHandler()(what);
    finished = true;
}

// Copying the outer task's root gives every depth the same one; returning the child's handle
// starts it at once, and its final suspend resumes the parent.
std::coroutine_handle<> Task::await_suspend(Handle outer) noexcept {
    auto& child = handle_.promise();
    child.root = outer.promise().root;
    child.parent = outer;
    return handle_;
}

bool Task::Begin() {
    if (!handle_) return false;
    auto& p = handle_.promise();
    p.resumePoint = handle_;
    p.wait = {};
    handle_.resume();
    return !done();
}

bool Task::Step(long long frame, double time) {
    if (done()) return false;
    auto& p = handle_.promise();
    bool ready = false;
    switch (p.wait.kind) {
        case Wait::Kind::None: ready = true; break;
        case Wait::Kind::NextFrame: ready = frame > p.wait.afterFrame; break;
        // A hair of slack so that 0.1 s is six frames of 1/60 s, not seven.
        case Wait::Kind::Seconds: ready = time + 1e-9 >= p.wait.untilTime; break;
        case Wait::Kind::Until: ready = p.wait.predicate(); break;
    }
    if (!ready) return true;
    g_frame = frame;
    g_time = time;
    auto point = p.resumePoint;
    Handle self = handle_;  // the Task may move while it runs (its owner's list can grow)
    // Cleared before the resume, because the coroutine may record its next wait during it and a
    // later clear would wipe that out.
    p.wait = {};
    point.resume();
    return !self.promise().finished;
}

void SetTaskClock(long long frame, double time) {
    g_frame = frame;
    g_time = time;
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    auto* root = h.promise().root;
    root->resumePoint = h;
    root->wait = {Task::Wait::Kind::NextFrame, g_frame, 0, {}};
}

void Seconds::await_suspend(Task::Handle h) const noexcept {
    auto* root = h.promise().root;
    root->resumePoint = h;
    root->wait = {Task::Wait::Kind::Seconds, 0, g_time + seconds, {}};
}

void Until::await_suspend(Task::Handle h) const {
    auto* root = h.promise().root;
    root->resumePoint = h;
    root->wait = {Task::Wait::Kind::Until, 0, 0, predicate};
}

}  // namespace engine

#pragma once
// Resumable per-frame tasks as C++20 coroutines.
//
//   engine::Task Blink(Thing& t) {
//       co_await engine::Seconds(0.1f);     // game time, not wall time
//       co_await engine::NextFrame{};
//       co_await engine::Until([&] { return t.done; });
//       co_await OtherTask();               // runs the inner task to its end first
//   }
//
// A task is owned by a component (Component::StartTask) and dropped with it. The scheduler
// resumes waiting tasks once per frame, in the "tasks" phase, in the order they were started.
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What a suspended task waits for; evaluated by the scheduler each frame.
    struct Wait {
        enum class Kind { None, NextFrame, Seconds, Until } kind = Kind::None;
        long long afterFrame = 0;   // NextFrame: resume on a frame later than this
        double untilTime = 0;       // Seconds: resume once game time reaches this
        std::function<bool()> predicate;
    };

    struct promise_type {
        promise_type* root = this;              // the outermost task of a nested chain
        std::coroutine_handle<> parent;         // who awaits this task, if nested
        std::coroutine_handle<> resumePoint;    // root only: the innermost suspended frame
        Wait wait;                              // root only
        bool finished = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto& p = h.promise();
                p.finished = true;
                if (p.parent) return p.parent;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.promise().finished; }

    // Awaiting a task from another task runs it to its end before the outer one continues.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

    // Scheduler side: resume when the wait is over; returns false once finished.
    // Runs the task up to its first wait; returns false once it has finished.
    bool Begin();
    bool Step(long long frame, double time);

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// Awaitables. They record the wait in the root task's promise.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine

#pragma once
#include <coroutine>
#include <exception>

namespace engine {

// A game coroutine: `co_await WaitForSeconds(2)` inside a function returning
// Coroutine. Started with Component::StartCoroutine-like helpers in Runtime;
// it is destroyed with its owner.
struct Coroutine {
    struct promise_type {
        // What the coroutine waits for before it resumes.
        float waitSeconds = 0;
        bool waitRealtime = false;
        Coroutine get_return_object() { return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        std::exception_ptr exception;
    };
    std::coroutine_handle<promise_type> handle;
};

struct WaitForSeconds {
    float seconds;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().waitRealtime = realtime;
    }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime : WaitForSeconds {
    explicit WaitForSecondsRealtime(float s) : WaitForSeconds{s, true} {}
};
// Resumes on the next frame.
struct NextFrame : WaitForSeconds {
    NextFrame() : WaitForSeconds{0, false} {}
};

}  // namespace engine

#pragma once
#include <exception>

// libc++ 14 (the browser build's) has coroutines only as the experimental
// header; everything else in the game names them through engine::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}
#else
#include <experimental/coroutine>
// Clang 14 warns at every coroutine that the experimental traits go away in
// LLVM 15; with libc++ 14 they are the only ones there are. The warning holds
// for the rest of each file that includes this one, coroutines being there.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace engine {
namespace coro = std::experimental;
}
#endif

namespace engine {

// A game coroutine: `co_await WaitForSeconds(2)` inside a function returning
// Coroutine. Started with Component::StartCoroutine-like helpers in Runtime;
// it is destroyed with its owner.
struct Coroutine {
    struct promise_type {
        // What the coroutine waits for before it resumes.
        float waitSeconds = 0;
        bool waitRealtime = false;
        Coroutine get_return_object() { return Coroutine{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        std::exception_ptr exception;
    };
    coro::coroutine_handle<promise_type> handle;
};

struct WaitForSeconds {
    float seconds;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept {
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

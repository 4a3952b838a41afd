#include "services/Connectivity.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/CommandLine.h"
#include "engine/core/Registry.h"
#include "engine/platform/WebProbe.h"
#include "foundation/Globals.h"

NABBER_STARTUP {
    engine::CommandLine::AddOption({"--probe-address", "URL",
                                    "web address the internet reachability probe requests", nullptr});
}

namespace Oxlumen::Networking {

namespace {
std::string& ServiceAddress() {
    static std::string address;
    return address;
}
std::function<void()>& ReachableHandler() {
    static std::function<void()> handler;
    return handler;
}

Connectivity::Probe& ProbeSlot() {
    static Connectivity::Probe probe = [](const std::string& address) {
        return engine::WebProbe::Reachable(address, Connectivity::ProbeTimeoutSeconds);
    };
    return probe;
}

// The one probe in flight and its result, shared with the worker.
struct ProbeState {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;
    std::optional<bool> result;
};

struct Worker {
    std::shared_ptr<ProbeState> state = std::make_shared<ProbeState>();
    std::thread thread;
    ~Worker() { Join(); }
    void Join() {
        if (thread.joinable()) thread.join();
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

// Starts a probe; true when it already ran here (no worker thread).
bool StartProbe() {
    Worker& w = TheWorker();
    w.Join();  // the previous one has finished: its result was taken
    auto state = w.state;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->running = true;
        state->result.reset();
    }
    Connectivity::Probe probe = ProbeSlot();
    std::string address = Connectivity::ProbeAddress();
    auto run = [state, probe, address] {
        bool ok = false;
        try {
            ok = probe ? probe(address) : false;
        } catch (...) {
            ok = false;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->result = ok;
        state->running = false;
        state->finished.notify_all();
    };
#if defined(__EMSCRIPTEN__)
    run();  // no worker threads in the browser build
    return true;
#else
    try {
        w.thread = std::thread(run);
        return false;
    } catch (...) {
        run();  // no thread to be had: probe here rather than never
        return true;
    }
#endif
}

// Takes a finished probe's result into the cache; true when none is running.
bool TakeResult() {
    auto& state = *TheWorker().state;
    bool back = false, idle = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.result) {
            back = *state.result && !Connectivity::lastInternetAvailability;
            Connectivity::lastInternetAvailability = *state.result;
            state.result.reset();
        }
        idle = !state.running;
    }
    if (back)
        if (auto handler = ReachableHandler()) handler();
    return idle;
}
}  // namespace

// The server of the network provider, the one given on the command line, or
// the configured one.
std::string Connectivity::ProbeAddress() {
    if (!ServiceAddress().empty()) return ServiceAddress();
    if (auto v = engine::CommandLine::Value("--probe-address"); v && !v->empty()) return *v;
    return Oxlumen::Globals::ReliableInternetIpAddress;
}

void Connectivity::SetServiceAddress(std::string address) { ServiceAddress() = std::move(address); }
void Connectivity::SetReachableHandler(std::function<void()> handler) { ReachableHandler() = std::move(handler); }

void Connectivity::SetProbe(Probe probe) { ProbeSlot() = std::move(probe); }

void Connectivity::Reset() {
    WaitForProbe(ProbeTimeoutSeconds * 10);
    TheWorker().Join();
    {
        auto& state = *TheWorker().state;
        std::lock_guard<std::mutex> lock(state.mutex);
        state.result.reset();
    }
    lastInternetCheck = engine::DateTime::MinValue();
    lastInternetAvailability = false;
}

bool Connectivity::IsProbing() {
    auto& state = *TheWorker().state;
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.running;
}

bool Connectivity::WaitForProbe(double seconds) {
    auto& state = *TheWorker().state;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        state.finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !state.running; });
    }
    return TakeResult();
}

bool Connectivity::IsInternetAvailable() {
    bool idle = TakeResult();
    engine::DateTime now = engine::Clock::UtcNow();
    if (lastInternetAvailability &&
        (now - lastInternetCheck).TotalSeconds() < Oxlumen::Globals::InternetCacheExpirationMinutes * 60.0)
        return true;
    // A failed probe is never cached: while the internet is unreachable every
    // call asks again, one probe at a time.
    if (idle) {
        lastInternetCheck = now;
        // A worker's answer is taken by a later call, even when it is quick:
        // until then the last answer stands.
        if (StartProbe()) TakeResult();
    }
    return lastInternetAvailability;
}

}  // namespace Oxlumen::Networking

#include "services/RewardClock.h"

#include <time.h>

#include <chrono>
#include <optional>

#include "engine/core/Log.h"

namespace Oxlumen::NabberNed::DailyRewards {

namespace {

// Seconds since boot, counting the time the device slept (a steady clock that
// stops in sleep would make a day away look shorter than it was).
double BootSeconds() {
#if defined(CLOCK_BOOTTIME)
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0) return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Anchor {
    engine::DateTime server;
    double boot = 0;
};

struct State {
    std::optional<Anchor> anchor;
    const void* owner = nullptr;
    std::function<void()> refresh;
    const void* refresher = nullptr;
};

// Never destroyed: a client kept to the end of the program forgets its
// answer after the statics are gone.
State& Get() {
    static State* s = new State;
    return *s;
}

}  // namespace

engine::DateTime RewardClock::UtcNow() {
    const State& s = Get();
    if (!s.anchor) return engine::Clock::UtcNow();
    const double elapsed = BootSeconds() - s.anchor->boot;
    const int64_t ticks = static_cast<int64_t>(elapsed * static_cast<double>(engine::TimeSpan::kTicksPerSecond));
    return {s.anchor->server.ticks + (ticks > 0 ? ticks : 0), engine::DateTimeKind::Utc};
}

void RewardClock::Trust(engine::DateTime serverUtc, const void* owner) {
    State& s = Get();
    if (!s.anchor) engine::Log::Info("Daily rewards: the server's clock is used");
    s.anchor = Anchor{serverUtc, BootSeconds()};
    s.owner = owner;
}

void RewardClock::Forget(const void* owner, bool quietly) {
    State& s = Get();
    if (s.refresher == owner) {
        s.refresh = nullptr;
        s.refresher = nullptr;
    }
    if (!s.anchor || s.owner != owner) return;
    s.anchor.reset();
    s.owner = nullptr;
    if (!quietly) engine::Log::Info("Daily rewards: the device's clock is used");
}

bool RewardClock::Trusted() { return Get().anchor.has_value(); }

void RewardClock::SetRefresher(std::function<void()> refresh, const void* owner) {
    State& s = Get();
    if (refresh) {
        s.refresh = std::move(refresh);
        s.refresher = owner;
    } else if (s.refresher == owner) {
        s.refresh = nullptr;
        s.refresher = nullptr;
    }
}

void RewardClock::Refresh() {
    // A copy: the refresh may replace itself.
    if (auto refresh = Get().refresh) refresh();
}

}  // namespace Oxlumen::NabberNed::DailyRewards

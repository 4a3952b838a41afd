#pragma once
#include <functional>

#include "engine/platform/Clock.h"

namespace Oxlumen::NabberNed::DailyRewards {

// "Now" for the daily reward. While a provider whose server keeps the time
// (the network provider) has an answer from it, now is the server's UTC time,
// carried forward on the device's boot clock: setting the device clock forward
// or back then changes nothing. Without one (offline, signed out, the local
// provider) it is the device clock.
class RewardClock {
public:
    static engine::DateTime UtcNow();
    // The server said its time; owner is who said it (only it may forget it).
    static void Trust(engine::DateTime serverUtc, const void* owner);
    // The owner's server no longer answers, or the owner is gone.
    // quietly: nothing logged (a destructor, maybe at the program's end).
    static void Forget(const void* owner, bool quietly = false);
    static bool Trusted();
    // Asks the owner for a fresh answer (the reward window is opening).
    static void SetRefresher(std::function<void()> refresh, const void* owner);
    static void Refresh();
};

}  // namespace Oxlumen::NabberNed::DailyRewards

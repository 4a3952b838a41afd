#include "services/Connectivity.h"

#include "foundation/Globals.h"

namespace Oxlumen::Networking {

namespace {
Connectivity::Probe& ProbeSlot() {
    static Connectivity::Probe probe;
    return probe;
}
}  // namespace

void Connectivity::SetProbe(Probe probe) { ProbeSlot() = std::move(probe); }

void Connectivity::Reset() {
    lastInternetCheck = engine::DateTime::MinValue();
    lastInternetAvailability = false;
}

bool Connectivity::IsInternetAvailable() {
    engine::DateTime now = engine::Clock::UtcNow();
    if (lastInternetAvailability &&
        (now - lastInternetCheck).TotalSeconds() < Oxlumen::Globals::InternetCacheExpirationMinutes * 60.0)
        return true;
    lastInternetCheck = now;
    bool ok = false;
    try {
        ok = ProbeSlot() ? ProbeSlot()(Oxlumen::Globals::ReliableInternetIpAddress) : false;
    } catch (...) {
        ok = false;
    }
    lastInternetAvailability = ok;
    return ok;
}

}  // namespace Oxlumen::Networking

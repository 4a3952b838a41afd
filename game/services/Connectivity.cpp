#include "services/Connectivity.h"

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
// The configured address, or the one given on the command line.
std::string ProbeAddress() {
    if (auto v = engine::CommandLine::Value("--probe-address"); v && !v->empty()) return *v;
    return Oxlumen::Globals::ReliableInternetIpAddress;
}

Connectivity::Probe& ProbeSlot() {
    static Connectivity::Probe probe = [](const std::string& address) { return engine::WebProbe::Reachable(address); };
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
        ok = ProbeSlot() ? ProbeSlot()(ProbeAddress()) : false;
    } catch (...) {
        ok = false;
    }
    lastInternetAvailability = ok;
    return ok;
}

}  // namespace Oxlumen::Networking

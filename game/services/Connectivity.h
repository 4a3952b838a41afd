#pragma once
#include <functional>
#include <string>

#include "engine/platform/Clock.h"

namespace Oxlumen::Networking {

// Whether the internet is reachable, with a short positive cache. The probe
// runs on a worker thread so no frame waits for the network: a call answers
// with the last known result and starts a probe when one is due; the answer
// changes once that probe has finished.
class Connectivity {
public:
    static inline engine::DateTime lastInternetCheck = engine::DateTime::MinValue();
    static inline bool lastInternetAvailability = false;

    static bool IsInternetAvailable();

    // Waits up to seconds for a running probe and takes its result; true when
    // none is running any more. Only for moments before the first frame (and tests).
    static bool WaitForProbe(double seconds);
    // Whether a probe is running now.
    static bool IsProbing();

    // The probe: true when a plain request to the address answers. It runs on
    // the worker thread. The default is the engine's web probe; tests put a
    // double in its place.
    using Probe = std::function<bool(const std::string& address)>;
    static void SetProbe(Probe probe);
    // Waits for a running probe, drops its result and forgets the cached one.
    static void Reset();
    // The address a network provider's server answers at (its health check):
    // while set, the probe asks it instead of the general one. Empty: the general one.
    static void SetServiceAddress(std::string address);
    static std::string ProbeAddress();
    // Called on the main thread when a probe answers true after the last one
    // answered false (the server is back); one handler, null removes it.
    static void SetReachableHandler(std::function<void()> handler);
    // Seconds a probe may take before it counts as a failure.
    static constexpr double ProbeTimeoutSeconds = 3.0;
};

}  // namespace Oxlumen::Networking

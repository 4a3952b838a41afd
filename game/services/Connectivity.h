#pragma once
#include <functional>
#include <string>

#include "engine/platform/Clock.h"

namespace Oxlumen::Networking {

// Whether the internet is reachable, with a short positive cache.
class Connectivity {
public:
    static inline engine::DateTime lastInternetCheck = engine::DateTime::MinValue();
    static inline bool lastInternetAvailability = false;

    static bool IsInternetAvailable();

    // The probe: true when a plain request to the address opens. The default
    // one answers false without reaching the network; the web probe or a test
    // double replaces it.
    using Probe = std::function<bool(const std::string& address)>;
    static void SetProbe(Probe probe);
    // Forgets the cached result.
    static void Reset();
};

}  // namespace Oxlumen::Networking

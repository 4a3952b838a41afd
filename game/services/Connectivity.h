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

    // The probe: true when a plain request to the address answers. The default
    // is the engine's web probe; tests put a double in its place.
    using Probe = std::function<bool(const std::string& address)>;
    static void SetProbe(Probe probe);
    // Forgets the cached result.
    static void Reset();
};

}  // namespace Oxlumen::Networking

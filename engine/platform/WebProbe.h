#pragma once
#include <string>

namespace engine {

// A plain web request used to tell whether the internet is reachable.
class WebProbe {
public:
    // True when the address answered with any HTTP status within the time-out.
    // Blocks the calling frame for at most timeoutSeconds.
    static bool Reachable(const std::string& url, double timeoutSeconds = 3.0);
};

}  // namespace engine

#pragma once
#include <string>

namespace Oxlumen::Gaming {

// The outcome of one sign-in attempt.
class GameServicesConnectEventArgs {
public:
    bool ConnectedSuccesfully = false;
    std::string Error;  // the status text of the attempt, also on success
};

}  // namespace Oxlumen::Gaming

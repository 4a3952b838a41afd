#pragma once
#include <functional>
#include <string>

namespace Oxlumen::NabberNed::Adverts {

// How an advert ended (the advert service's published values).
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

const char* ShowResultName(ShowResult result);

// The video advert service: it sets itself up from the deployment's
// configuration, which names the placements "skippableVideo" and "rewardedVideo".
class IAdvertService {
public:
    virtual ~IAdvertService() = default;
    virtual bool IsInitialized() const = 0;
    // Whether an advert of the placement (any placement when empty) can be shown now.
    virtual bool IsReady(const std::string& placementId = {}) const = 0;
    // Plays the placement's advert over the game; done is called exactly once.
    virtual void Show(const std::string& placementId, std::function<void(ShowResult)> done) = 0;
};

}  // namespace Oxlumen::NabberNed::Adverts

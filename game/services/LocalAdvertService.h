#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/AdvertPresenter.h"
#include "services/IAdvertService.h"

namespace Oxlumen::NabberNed::Adverts {

// The adverts of this build: the game's own cards for the shop and the daily
// rewards, nothing from outside. "skippableVideo" may be skipped,
// "rewardedVideo" may not. Without a presenter no advert is ready.
class LocalAdvertService : public IAdvertService {
public:
    LocalAdvertService();
    static void SetPresenter(std::shared_ptr<AdvertPresenter> presenter);

    bool IsInitialized() const override { return true; }
    bool IsReady(const std::string& placementId = {}) const override;
    void Show(const std::string& placementId, std::function<void(ShowResult)> done) override;

    const std::vector<HouseAdvert>& adverts() const { return adverts_; }

private:
    static bool Known(const std::string& placementId);
    std::vector<HouseAdvert> adverts_;
    size_t next_ = 0;
    std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
};

}  // namespace Oxlumen::NabberNed::Adverts

/*
 * Shows the game's own cards as video adverts through a presenter shared by the whole process.
 * Show answers Failed for an unknown placement, a missing presenter or a card already up;
 * otherwise it takes the next card in rotation and marks it as showing until the presenter reports
 * back. That mark also turns IsReady false.
 */
#include "services/LocalAdvertService.h"

#include "engine/core/Log.h"
#include "foundation/Globals.h"

namespace Oxlumen::NabberNed::Adverts {

namespace {
std::shared_ptr<AdvertPresenter>& PresenterSlot() {
    static std::shared_ptr<AdvertPresenter> presenter;
    return presenter;
}
}  // namespace

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

LocalAdvertService::LocalAdvertService()
    : adverts_{{"shop", "NED'S SHOP", "Potions, time machines and EMP devices for your coins.", "StoreScene"},
               {"dailyRewards", "DAILY REWARDS", "Come back every day: seven days, up to 21 coins a day.",
                "MainMenuScene"}} {}

void LocalAdvertService::SetPresenter(std::shared_ptr<AdvertPresenter> presenter) {
    PresenterSlot() = std::move(presenter);
}

bool LocalAdvertService::Known(const std::string& placementId) {
    return placementId == ::Globals::AdsSkippableVideoId || placementId == ::Globals::AdsNonSkippableVideoId;
}

bool LocalAdvertService::IsReady(const std::string& placementId) const {
    return PresenterSlot() && !*showing_ && (placementId.empty() || Known(placementId));
}

void LocalAdvertService::Show(const std::string& placementId, std::function<void(ShowResult)> done) {
    auto finish = [done](ShowResult r) {
        if (done) done(r);
    };
    auto presenter = PresenterSlot();
    if (!Known(placementId)) {
        engine::Log::Warning("Adverts: no placement \"" + placementId + "\"");
        return finish(ShowResult::Failed);
    }
    if (!presenter || *showing_) return finish(ShowResult::Failed);
    const HouseAdvert& advert = adverts_[next_];
    // With the constructor's two cards the index runs 0, 1, 0; it moves on whatever the result
    // will be.
    next_ = (next_ + 1) % adverts_.size();
    *showing_ = true;
    // The callback holds the flag, not the service, so a late report is still valid after the
    // service is gone.
    auto showing = showing_;
    auto once = std::make_shared<bool>(false);
    presenter->Present(advert, placementId == ::Globals::AdsSkippableVideoId, [showing, once, finish](ShowResult r) {
        if (*once) return;  // a card reports once, however often it is closed
        *once = true;
        *showing = false;
        // The mark is cleared before this call, so done may show another advert at once.
        finish(r);
    });
}

}  // namespace Oxlumen::NabberNed::Adverts

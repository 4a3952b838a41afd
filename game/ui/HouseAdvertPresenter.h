#pragma once
#include "services/AdvertPresenter.h"

// Shows the local advert service's house adverts in the advert window
// (Windows/AdvertWindow) on the current scene's window canvas.
class HouseAdvertPresenter : public Oxlumen::NabberNed::Adverts::AdvertPresenter {
public:
    static constexpr const char* kWindow = "AdvertWindow";
    void Present(const Oxlumen::NabberNed::Adverts::HouseAdvert& advert, bool skippable,
                 std::function<void(Oxlumen::NabberNed::Adverts::ShowResult)> done) override;
};

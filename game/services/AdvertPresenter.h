#pragma once
#include <functional>
#include <string>

#include "services/IAdvertService.h"

namespace Oxlumen::NabberNed::Adverts {

// One of the game's own full-screen cards, advertising a part of the game.
struct HouseAdvert {
    std::string id;
    std::string title;
    std::string text;
    std::string scene;  // where the card's button leads
};

// Shows a house advert full-screen: the UI implements it and installs it with
// LocalAdvertService::SetPresenter. A skippable card offers a skip button;
// done is called once with Finished (watched to the end), Skipped or Failed.
class AdvertPresenter {
public:
    virtual ~AdvertPresenter() = default;
    virtual void Present(const HouseAdvert& advert, bool skippable, std::function<void(ShowResult)> done) = 0;
};

}  // namespace Oxlumen::NabberNed::Adverts

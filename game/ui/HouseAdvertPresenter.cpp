/*
 * Opens the advert window and hands the advert and its callback to the card inside.
 */
#include "ui/HouseAdvertPresenter.h"

#include "engine/core/Log.h"
#include "ui/AdvertCard.h"
#include "ui/WindowManager.h"

using Oxlumen::NabberNed::Adverts::ShowResult;

void HouseAdvertPresenter::Present(const Oxlumen::NabberNed::Adverts::HouseAdvert& advert, bool skippable,
                                   std::function<void(ShowResult)> done) {
    UIWindow* window = WindowManager::OpenWindow(WindowType::Custom, -1, kWindow, advert.title);
    auto* card = dynamic_cast<AdvertCard*>(window);
    // The cast gives null both for no window and for one of another type; only the latter needs
    // closing. Either way the caller still gets an answer.
    if (!card) {
        engine::Log::Warning("Adverts: the advert window cannot be shown here");
        if (window) WindowManager::CloseWindow(window);
        return done(ShowResult::Failed);
    }
    card->Present(advert, skippable, std::move(done));
}

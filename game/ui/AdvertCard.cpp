/*
 * Runs one house advert from Present to a single result. The stored callback doubles as the
 * running flag: while it is set, Update adds up real time and Refresh redraws the countdowns. Time
 * running out, Skip and Visit end the card through Finish, and OnDestroy reports Failed for a card
 * that dies while still running. Both take the callback out before calling it, so a second end
 * finds nothing to report.
 */
#include "ui/AdvertCard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "ui/WindowManager.h"

using Oxlumen::NabberNed::Adverts::HouseAdvert;
using Oxlumen::NabberNed::Adverts::ShowResult;

void AdvertCard::Present(const HouseAdvert& advert, bool skippable, std::function<void(ShowResult)> done) {
    if (done_) Finish(ShowResult::Failed);  // a card already running gives way
    done_ = std::move(done);
    skippable_ = skippable;
    elapsed_ = 0;
    // Values that Refresh never computes, so its first pass writes both labels even when the card
    // is used again.
    shownSeconds_ = -1;
    shownSkip_ = -2;
    scene_ = advert.scene;
    if (visitButton) {
        visitButton->gameObject()->SetActive(!scene_.empty());
        if (auto* label = visitButton->gameObject()->GetComponentInChildren<engine::Text>())
            label->SetText(scene_ == "StoreScene" ? "GO TO THE SHOP >" : "GO TO THE MAIN MENU >");
    }
    if (headline) headline->SetText(advert.title);
    if (body) body->SetText(advert.text);
    if (art)
        if (auto sprite = engine::SpriteLibrary::Get(advert.id == "shop" ? "icons/adrenaline_potion" : "icons/coin"))
            art->SetSprite(sprite);
    engine::Log::Info("Adverts: showing the house advert \"" + advert.id + "\"" + (skippable ? " (skippable)" : ""));
    Refresh();
}

void AdvertCard::Refresh() {
    // A skippable card shows its skip button at once, counting down to when it works.
    if (skipButton) {
        skipButton->gameObject()->SetActive(skippable_);
        // Rounded up, so the label reaches zero only when the skip works: with skipAfter 2, 0.5
        // seconds in leaves 1.5 and shows "SKIP IN 2".
        const int wait = canSkip() ? 0 : static_cast<int>(std::ceil(std::max(0.0f, skipAfter - elapsed_)));
        if (wait != shownSkip_) {
            shownSkip_ = wait;
            skipButton->SetInteractable(wait == 0);
            if (auto* label = skipButton->gameObject()->GetComponentInChildren<engine::Text>())
                label->SetText(wait == 0 ? "SKIP >" : "SKIP IN " + std::to_string(wait));
        }
    }
    int left = static_cast<int>(std::ceil(std::max(0.0f, duration - elapsed_)));
    // The text is set only when the whole second changes, not on every frame.
    if (left != shownSeconds_ && countdown) {
        shownSeconds_ = left;
        countdown->SetText("ENDS IN " + std::to_string(left));
    }
}

void AdvertCard::Update() {
    if (!done_) return;
    elapsed_ += engine::Time::unscaledDeltaTime;  // adverts run in real time, paused game or not
    // Returns without a Refresh, since Finish has closed the window by then.
    if (elapsed_ >= duration) return Finish(ShowResult::Finished);
    Refresh();
}

void AdvertCard::Skip() {
    if (done_ && canSkip()) Finish(ShowResult::Skipped);
}

void AdvertCard::Visit() {
    if (!done_ || scene_.empty()) return;
    // Copied because the callback run by Finish may present another advert, which overwrites
    // scene_. Finish comes before the load so that the visit counts as Finished; a card destroyed
    // by the load while still running would report Failed.
    const std::string scene = scene_;
    Finish(ShowResult::Finished);
    engine::Runtime::Get().LoadScene(scene);
}

// Escape or B: the skip button's job, once it is there; a card that cannot
// be skipped stays.
void AdvertCard::Cancel() { Skip(); }

void AdvertCard::Finish(ShowResult result) {
    if (!done_) return;
    auto done = std::move(done_);
    // A moved-from std::function is not sure to be empty, so it is cleared by hand. This has to
    // happen before CloseWindow: if closing destroys the card, OnDestroy must find no callback.
    // The callback runs last, from the local copy, and no member is touched after it.
    done_ = nullptr;
    engine::Log::Info(std::string("Adverts: the house advert ended: ") + Oxlumen::NabberNed::Adverts::ShowResultName(result));
    WindowManager::CloseWindow(this);
    done(result);
}

void AdvertCard::OnDestroy() {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    engine::Log::Info("Adverts: the house advert was gone before its end: Failed");
    done(ShowResult::Failed);
}

NABBER_COMPONENT(AdvertCard, "AdvertCard") {
    t.Base("UIWindow")
        .Field("duration", &AdvertCard::duration)
        .Field("skipAfter", &AdvertCard::skipAfter)
        .Field("headline", &AdvertCard::headline)
        .Field("body", &AdvertCard::body)
        .Field("art", &AdvertCard::art)
        .Field("countdown", &AdvertCard::countdown)
        .Field("skipButton", &AdvertCard::skipButton)
        .Field("visitButton", &AdvertCard::visitButton)
        .Action("Skip", &AdvertCard::Skip)
        .Action("Visit", &AdvertCard::Visit);
}

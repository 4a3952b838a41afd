#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "services/AdvertPresenter.h"
#include "ui/UIWindow.h"

// The house advert: a full-screen window of the game's own that runs for a
// few seconds of real time. A skippable one offers its skip button (and
// Escape or B) after a moment. The result goes out exactly once: finished
// when the time is up, skipped, or failed when the card dies first.
class AdvertCard : public UIWindow {
public:
    float duration = 5;
    float skipAfter = 2;
    engine::Ref<engine::Text> headline;
    engine::Ref<engine::Text> body;
    engine::Ref<engine::Image> art;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Button> skipButton;
    // Optional: follows the card to what it shows, ending the advert.
    engine::Ref<engine::Button> visitButton;

    void Present(const Oxlumen::NabberNed::Adverts::HouseAdvert& advert, bool skippable,
                 std::function<void(Oxlumen::NabberNed::Adverts::ShowResult)> done);
    void Skip();
    // Ends the advert as watched and goes where the card leads.
    void Visit();
    const std::string& destination() const { return scene_; }
    bool canSkip() const { return skippable_ && elapsed_ >= skipAfter; }

    void Cancel() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Finish(Oxlumen::NabberNed::Adverts::ShowResult result);
    void Refresh();
    std::function<void(Oxlumen::NabberNed::Adverts::ShowResult)> done_;
    bool skippable_ = false;
    float elapsed_ = 0;
    int shownSeconds_ = -1;
    int shownSkip_ = -2;
    std::string scene_;
};

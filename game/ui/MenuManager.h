#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

struct MSG_RewardAccepted;

// Controller of the main menu: the daily-reward badge, the menu music and the
// buttons that open windows or the game services' screens.
class MenuManager : public engine::Component {
public:
    engine::Ref<engine::Image> badge;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowHelp();
    void ShowAchievements();
    void ShowLeaderBoard();
    void ShowStore();
    void ShowDailyRewards();
    void ShowConnectToGameServicesWindow();
    void DisplayOrHideDailyRewardBadge();
    void HandleItemPurchaseProceed(const MSG_RewardAccepted& message);

    // Opens the window NAME as the game would (the templates "Windows/NAME",
    // the game services' own screens); false when no such window is known.
    static bool OpenWindowNamed(const std::string& name);

private:
    bool subscribed_ = false;
};

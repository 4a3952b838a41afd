#pragma once
#include <cstdint>

// Kinds of pop-up window; a window is built from the template "Windows/" + the name.
enum class WindowType : int32_t {
    Custom = 0, HelpWindow = 1, StartGameWindow = 2, GameServicesWindow = 3, DailyRewardWindow = 4,
    TutorialStunWindow = 100, TutorialSlowWindow = 101, TutorialAdrenalineWindow = 102,
    TutorialInvisibilityWindow = 103, TutorialGameOverWindow = 104, TutorialTimeMachineWindow = 105,
    DailyRewardAcceptedWindow = 501, NoInternetConnectionWindow = 502, StoreWindow = 1000,
    ConnectToGameServicesWindow = 1001, PurchaseSuccessfulWindow = 1002, NotEnoughCoinsWindow = 1004,
    PurchaseItemWindow = 1005, GameServicesNotSuccessfulWindow = 1009
};

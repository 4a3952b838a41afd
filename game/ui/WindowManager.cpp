#include "ui/WindowManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

NABBER_STARTUP {
    using W = WindowType;
    engine::RegisterEnum<W>(
        "WindowType",
        {{"Custom", W::Custom}, {"HelpWindow", W::HelpWindow}, {"StartGameWindow", W::StartGameWindow},
         {"GameServicesWindow", W::GameServicesWindow}, {"DailyRewardWindow", W::DailyRewardWindow},
         {"TutorialStunWindow", W::TutorialStunWindow}, {"TutorialSlowWindow", W::TutorialSlowWindow},
         {"TutorialAdrenalineWindow", W::TutorialAdrenalineWindow},
         {"TutorialInvisibilityWindow", W::TutorialInvisibilityWindow},
         {"TutorialGameOverWindow", W::TutorialGameOverWindow},
         {"TutorialTimeMachineWindow", W::TutorialTimeMachineWindow},
         {"DailyRewardAcceptedWindow", W::DailyRewardAcceptedWindow},
         {"NoInternetConnectionWindow", W::NoInternetConnectionWindow}, {"StoreWindow", W::StoreWindow},
         {"ConnectToGameServicesWindow", W::ConnectToGameServicesWindow},
         {"PurchaseSuccessfulWindow", W::PurchaseSuccessfulWindow},
         {"NotEnoughCoinsWindow", W::NotEnoughCoinsWindow}, {"PurchaseItemWindow", W::PurchaseItemWindow},
         {"GameServicesNotSuccessfulWindow", W::GameServicesNotSuccessfulWindow}});
}

engine::GameObject* WindowManager::OpenWindow(WindowType windowType, int64_t windowID, const std::string& title) {
    std::string typeName = engine::EnumName(windowType);
    std::string path = std::string(windowPrefix) + typeName;
    engine::GameObject* window = engine::Resources::Instantiate(path);
    if (!window) {
        engine::Log::Warning("WindowManager: no window template " + path + " for \"" + title + "\"");
        return nullptr;
    }
    window->SetName(typeName + std::to_string(windowID));
    return window;
}

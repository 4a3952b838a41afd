/*
 * Builds, finds, raises and closes the game's windows under the scene's WindowCanvas. Opening
 * first looks for a matching window in UI_WindowList and builds one from its template only if none
 * is found; either way it plays a sound and raises the window. Closing takes the window off the
 * list at once, though its object lives until the frame ends. The list, the cached canvas and
 * TopMostWindow are shared by all methods, and Reset forgets the three together.
 */
#include "ui/WindowManager.h"

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameManager.h"
#include "foundation/WorldClock.h"
#include "ui/UIWindow.h"

// These names do double duty: OpenWindow passes the name of a type on as the template's resource
// name, so changing a string here also changes which template is loaded.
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

// The canvas is looked up once and cached until the reference is empty. While the canvas is being
// destroyed this returns null but leaves canvas_ set, which is how InitializeWindow tells that
// case from a scene without a canvas.
engine::GameObject* WindowManager::UI_Canvas() {
    if (!canvas_) canvas_ = engine::GameObject::Find("WindowCanvas");
    // A canvas going with its scene takes no more windows: what is built under
    // it now would never wake up properly nor be destroyed with it.
    if (canvas_ && canvas_->isBeingDestroyed()) return nullptr;
    return canvas_.get();
}

// One window per ID and type. Opening it again raises the existing one, whose title stays as it
// was; the new title is used only when a window is built.
UIWindow* WindowManager::OpenWindow(WindowType windowType, int64_t windowID, const std::string& title) {
    UIWindow* window = FindWindow(windowID, windowType);
    if (!window) window = InitializeWindow(windowID, windowType, engine::EnumName(windowType), title);
    if (!window) return nullptr;
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Pause);
    BringToFront(window);
    return window;
}

// The type argument is ignored: these windows are always Custom and are recognised by name.
// Resource "Shop" with ID 3 is looked up as "Shop3", the name InitializeWindow gives it.
UIWindow* WindowManager::OpenWindow(WindowType, int64_t windowID, const std::string& resourceName,
                                    const std::string& title) {
    UIWindow* window = FindWindow(resourceName + std::to_string(windowID));
    if (!window) window = InitializeWindow(windowID, WindowType::Custom, resourceName, title);
    if (!window) return nullptr;
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Pause);
    BringToFront(window);
    return window;
}

// Returns null on any failure, after cleaning up, so only complete windows reach the list.
UIWindow* WindowManager::InitializeWindow(int64_t windowID, WindowType windowType, const std::string& resourceName,
                                          const std::string& title) {
    const std::string path = std::string(windowPrefix) + resourceName;
    engine::GameObject* canvas = UI_Canvas();
    // A canvas on its way out is a normal moment during a scene change, so it gets a warning; a
    // scene with no canvas at all is logged as an error.
    if (!canvas && canvas_) {
        engine::Log::Warning("cannot open the window " + path + ": its scene is being unloaded");
        return nullptr;
    }
    if (!canvas) {
        engine::Log::Error("cannot open the window " + path + ": the scene \"" +
                           engine::Runtime::Get().activeSceneName() + "\" has no object named WindowCanvas");
        return nullptr;
    }
    auto tmpl = engine::Resources::Load(path);
    if (!tmpl) {
        engine::Log::Error("cannot open the window " + path + ": no such template");
        return nullptr;
    }
    // Built in place on the canvas, so its components wake up inside it.
    engine::GameObject* go = engine::Resources::Instantiate(*tmpl, canvas->transform());
    if (!go) return nullptr;  // the loader has named the file and the field
    go->transform()->SetLocalPosition({0, 0});
    const std::string name = resourceName + std::to_string(windowID);
    go->SetName(name);
    UIWindow* window = go->GetComponent<UIWindow>();
    if (!window) {
        engine::Log::Error("cannot open the window " + path + ": its root has no UIWindow");
        // Already on the canvas but not on the list, so no close call could reach it later.
        engine::Runtime::Get().DestroyImmediate(go);
        return nullptr;
    }
    window->windowType = windowType;
    window->windowID = windowID;
    window->windowName = name;
    SetWindowTitle(window, title);
    // From here on the find and close methods can see the window, so its identity is filled in
    // first.
    UI_WindowList.push_back(window);
    return window;
}

// References whose window is already gone are skipped, here and in the two searches below.
UIWindow* WindowManager::FindWindow(const std::string& windowName) {
    for (auto& w : UI_WindowList)
        if (w && w->windowName == windowName) return w.get();
    return nullptr;
}

UIWindow* WindowManager::FindWindow(int64_t windowID, WindowType windowType) {
    for (auto& w : UI_WindowList)
        if (w && w->windowID == windowID && w->windowType == windowType) return w.get();
    return nullptr;
}

// IDs need not be unique across types, so this gives the window that was opened first among those
// sharing the ID.
UIWindow* WindowManager::FindWindow(int64_t windowID) {
    for (auto& w : UI_WindowList)
        if (w && w->windowID == windowID) return w.get();
    return nullptr;
}

// The index must be valid. The entry is erased even if its window is already gone, which lets
// CloseAllWindows finish.
void WindowManager::Close(size_t index) {
    if (UIWindow* w = UI_WindowList[index].get()) {
        engine::Destroy(w->gameObject());
        // Waiting for OnDestroy would keep the world frozen for the rest of the frame.
        WorldClock::Release(w);  // closed now, though it goes at the frame's end
    }
    UI_WindowList.erase(UI_WindowList.begin() + static_cast<std::ptrdiff_t>(index));
}

void WindowManager::CloseWindow(UIWindow* window) {
    if (!window) return;
    // Returns straight after the erase, since the later entries have moved down by one. A window
    // not on the list is left alone.
    for (size_t i = 0; i < UI_WindowList.size(); ++i)
        if (UI_WindowList[i] == window) return Close(i);
}

void WindowManager::CloseWindow(int64_t windowID, WindowType windowType) { CloseWindow(FindWindow(windowID, windowType)); }
void WindowManager::CloseWindow(const std::string& windowName) { CloseWindow(FindWindow(windowName)); }
void WindowManager::CloseWindow(int32_t windowID) { CloseWindow(FindWindow(static_cast<int64_t>(windowID))); }

void WindowManager::CloseAllWindows() {
    while (!UI_WindowList.empty()) Close(UI_WindowList.size() - 1);
}

int WindowManager::OpenWindowCount() { return static_cast<int>(UI_WindowList.size()); }

// Changes the sibling order and TopMostWindow together, so the two agree on which window is in
// front.
void WindowManager::BringToFront(UIWindow* window) {
    if (!window) return;
    window->transform()->SetAsLastSibling();
    TopMostWindow = window;
}

void WindowManager::BringToFront(int64_t windowID, WindowType windowType) {
    // Rebuilds the name given at creation, for example "HelpWindow-1" for ID -1.
    BringToFront(FindWindow(engine::EnumName(windowType) + std::to_string(windowID)));
}
void WindowManager::BringToFront(const std::string& windowName) { BringToFront(FindWindow(windowName)); }
void WindowManager::BringToFront(int64_t windowID) { BringToFront(FindWindow(windowID)); }

// The title text is optional in a template; without one the title is dropped.
void WindowManager::SetWindowTitle(UIWindow* window, const std::string& Title) {
    if (window)
        if (engine::Text* t = window->windowTitle.get()) t->SetText(Title);
}

// Only forgets the windows: nothing is destroyed, and no hold is released here. The next opening
// looks for the canvas again.
void WindowManager::Reset() {
    UI_WindowList.clear();
    TopMostWindow = nullptr;
    canvas_ = nullptr;
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "ui/WindowType.h"

class UIWindow;

// Opens, finds, raises and closes the game's pop-up windows. A window is
// built from the template "Windows/" + its name on the current scene's
// "WindowCanvas" and tracked until it is closed. A window that died with its
// scene keeps its entry, which counts as no window.
class WindowManager {
public:
    static constexpr const char* windowPrefix = "Windows/";

    // Every window opened and not yet closed, in opening order.
    static inline std::vector<engine::Ref<UIWindow>> UI_WindowList;
    static inline engine::Ref<UIWindow> TopMostWindow;

    // The current scene's "WindowCanvas"; looked up again once the cached one is gone.
    static engine::GameObject* UI_Canvas();

    static UIWindow* OpenWindow(WindowType windowType, int64_t windowID, const std::string& title);
    // Built from "Windows/" + resourceName and registered as Custom.
    static UIWindow* OpenWindow(WindowType windowType, int64_t windowID, const std::string& resourceName,
                                const std::string& title);

    static UIWindow* FindWindow(const std::string& windowName);
    static UIWindow* FindWindow(int64_t windowID, WindowType windowType);
    static UIWindow* FindWindow(int64_t windowID);

    static void CloseWindow(int64_t windowID, WindowType windowType);
    static void CloseWindow(const std::string& windowName);
    static void CloseWindow(int32_t windowID);
    static void CloseWindow(UIWindow* window);
    static void CloseAllWindows();
    static int OpenWindowCount();

    // Searched by the name type-name + identifier.
    static void BringToFront(int64_t windowID, WindowType windowType);
    static void BringToFront(const std::string& windowName);
    static void BringToFront(int64_t windowID);
    static void BringToFront(UIWindow* window);

    static void SetWindowTitle(UIWindow* window, const std::string& Title);

    // Forgets every entry and the canvas (tests; a new run).
    static void Reset();

private:
    static UIWindow* InitializeWindow(int64_t windowID, WindowType windowType, const std::string& resourceName,
                                      const std::string& title);
    static void Close(size_t index);
    static inline engine::Ref<engine::GameObject> canvas_;
};

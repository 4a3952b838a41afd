#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Window.h"
#include "ui/WindowType.h"

// On the root of every window template: who the window is, and its close
// button. The window manager fills the identity when it builds the window.
class UIWindow : public engine::UIPanel {
public:
    int64_t windowID = 0;
    std::string windowName;
    WindowType windowType = WindowType::Custom;
    engine::Ref<engine::Text> windowTitle;  // optional, set with the template

    // A press on the window does nothing; only the manager raises windows.
    UIWindow() { bringToFrontOnPress = false; }

    // Closes this window and lets go of the game if this window held it.
    void CloseButtonClick();
    void OnDestroy() override;
    // Escape or B on the top window: the same as its close button.
    void Cancel() override { CloseButtonClick(); }
    void BringToFront() override;
};

/*
 * Closing and raising are handed to the window manager, which keeps the list of open windows;
 * closing also plays a sound and sets the time scale to 1, whatever it was before.
 */
#include "ui/UIWindow.h"

#include "audio/SoundManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "foundation/GameManager.h"
#include "ui/WindowManager.h"

void UIWindow::CloseButtonClick() {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Unpause);
    WindowManager::CloseWindow(this);
    engine::Time::timeScale = 1;
}

void UIWindow::BringToFront() { WindowManager::BringToFront(this); }

NABBER_COMPONENT(UIWindow, "UIWindow") {
    t.Base("UIPanel").Field("windowTitle", &UIWindow::windowTitle).Action("CloseButtonClick", &UIWindow::CloseButtonClick);
}

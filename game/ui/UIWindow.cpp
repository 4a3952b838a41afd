#include "ui/UIWindow.h"

#include "audio/SoundManager.h"
#include "engine/core/Registry.h"
#include "foundation/GameManager.h"
#include "foundation/WorldClock.h"
#include "ui/WindowManager.h"

void UIWindow::CloseButtonClick() {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Unpause);
    WindowManager::CloseWindow(this);
    // What this window held is let go; a pause or a time machine stays.
    WorldClock::Release(this);
}

void UIWindow::OnDestroy() { WorldClock::Release(this); }

void UIWindow::BringToFront() { WindowManager::BringToFront(this); }

NABBER_COMPONENT(UIWindow, "UIWindow") {
    t.Base("UIPanel").Field("windowTitle", &UIWindow::windowTitle).Action("CloseButtonClick", &UIWindow::CloseButtonClick);
}

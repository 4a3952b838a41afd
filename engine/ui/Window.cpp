#include "engine/ui/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

void UIWindow::SetVisible(bool on) {
    gameObject()->SetActive(on);
    if (on) BringToFront();
}

void UIWindow::ToggleVisible() { SetVisible(!gameObject()->activeSelf()); }

void UIWindow::BringToFront() { transform()->SetAsLastSibling(); }

NABBER_COMPONENT(UIWindow, "UIWindow") {
    t.Field("bringToFrontOnPress", &UIWindow::bringToFrontOnPress)
        .Action("Show", &UIWindow::Show)
        .Action("Hide", &UIWindow::Hide)
        .Action("SetVisible", &UIWindow::SetVisible)
        .Action("ToggleVisible", &UIWindow::ToggleVisible)
        .Action("BringToFront", &UIWindow::BringToFront);
}

}  // namespace engine

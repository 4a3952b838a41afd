/*
 * Shows, hides and raises a menu panel by switching its object on and off; Show, Hide and
 * ToggleVisible all go through SetVisible, and the enable and disable hooks trace the result.
 */
#include "engine/ui/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Navigation.h"

namespace engine {

void UIPanel::SetVisible(bool on) {
    gameObject()->SetActive(on);
    if (on) BringToFront();
}

// Reads the panel's own switch, so one left on under a hidden parent is switched off.
void UIPanel::ToggleVisible() { SetVisible(!gameObject()->activeSelf()); }

void UIPanel::OnEnable() { UINavigation::Trace("shown", this); }

void UIPanel::OnDisable() { UINavigation::Trace("hidden", this); }

void UIPanel::BringToFront() { transform()->SetAsLastSibling(); }

NABBER_COMPONENT(UIPanel, "UIPanel") {
    t.Field("bringToFrontOnPress", &UIPanel::bringToFrontOnPress)
        .Action("Show", &UIPanel::Show)
        .Action("Hide", &UIPanel::Hide)
        .Action("SetVisible", &UIPanel::SetVisible)
        .Action("ToggleVisible", &UIPanel::ToggleVisible)
        .Action("BringToFront", &UIPanel::BringToFront)
        .Action("Cancel", &UIPanel::Cancel);
}

}  // namespace engine

/*
 * Rebuilds the help text each time the object is enabled, so the button names follow the current
 * pad.
 */
#include "ui/GamepadHelpText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "player/GamepadHelp.h"

void GamepadHelpText::OnEnable() {
    auto* text = gameObject()->GetComponent<engine::Text>();
    if (!text) return;
    // The original text is kept once; reading it again would add another gamepad line per enable.
    if (!haveBase_) {
        base_ = text->text;
        haveBase_ = true;
    }
    std::string pad;
    for (const auto& l : GamepadHelp::Lines()) pad += (pad.empty() ? "" : ", ") + l.buttons + " " + l.action;
    text->text = base_ + "\r\nGamepad: " + pad + ".";
}

NABBER_COMPONENT(GamepadHelpText, "GamepadHelpText") {}

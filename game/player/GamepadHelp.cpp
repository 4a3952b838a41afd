/*
 * Builds the pad's help afresh on each call, with labels for the controller type reported at that
 * moment.
 */
#include "player/GamepadHelp.h"

#include "engine/input/Input.h"

std::vector<GamepadHelp::Line> GamepadHelp::Lines() {
    using engine::GamepadButton;
    const int type = engine::Input::controllerType();
    auto label = [&](GamepadButton b) { return std::string(engine::GamepadButtonLabel(b, type)); };
    // The buttons DeviceInputSource reads.
    return {
        {label(GamepadButton::LeftShoulder) + " / " + label(GamepadButton::RightShoulder), "run left / right"},
        {label(GamepadButton::A), "jump"},
        {label(GamepadButton::Start), "pause and resume"},
    };
}

std::string GamepadHelp::Text() {
    std::string out;
    // The break goes before each line except the first, so the text has no trailing newline.
    for (const auto& l : Lines()) out += (out.empty() ? "" : "\n") + l.buttons + ": " + l.action;
    return out;
}

#pragma once
#include <string>

#include "engine/core/Component.h"

// Names the gamepad's buttons in a help text as printed on the pad the
// player holds: the text's own lines, then one line for the pad.
class GamepadHelpText : public engine::Component {
public:
    void OnEnable() override;

private:
    std::string base_;
    bool haveBase_ = false;
};

#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// When the level's on-screen buttons show: with the choice "AUTOMATIC" from
// the first touch until a key or a gamepad button is pressed, or always, or
// never. On the desktop they are smaller and fainter than on a phone, where
// the thumbs need them.
class OnScreenControls : public engine::Component {
public:
    enum Mode { Automatic = 0, Always = 1, Never = 2 };

    // The canvas root holding the three layouts.
    engine::Ref<engine::GameObject> controls;
    float desktopScale = 0.7f;
    float desktopAlpha = 0.45f;

    void Awake() override;
    // Shows or hides the buttons for this frame's input; the level runs it
    // before it reads the hero's inputs, so the first touch already counts.
    void Refresh();

    static bool Wanted();
    static Mode mode();
    static void set_mode(Mode m);
    static const char* ModeTitle(Mode m);
    static constexpr const char* ModeKey = "OnScreenButtons";

private:
    bool styled_ = false;
};

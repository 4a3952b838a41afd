#pragma once
#include "engine/core/Component.h"

namespace engine {

// A window of a menu: actions to show, hide and raise it, so buttons written
// as data can open and close windows. While the topmost open panel, it holds
// the keyboard and gamepad focus, and Escape or B cancels it. A press anywhere
// on it brings it in front of its siblings unless "bringToFrontOnPress" is false.
class UIPanel : public Component {
public:
    bool bringToFrontOnPress = true;

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool on);
    void ToggleVisible();
    // Last among its siblings: drawn over them and hit before them.
    virtual void BringToFront();
    // Escape or B while this is the top panel; hides it unless a kind of
    // window closes itself another way.
    virtual void Cancel() { Hide(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

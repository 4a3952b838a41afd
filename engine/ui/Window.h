#pragma once
#include "engine/core/Component.h"

namespace engine {

// A window of a menu: actions to show, hide and raise it, so buttons written
// as data can open and close windows. A press anywhere on it brings it in
// front of its siblings unless "bringToFrontOnPress" is false.
class UIWindow : public Component {
public:
    bool bringToFrontOnPress = true;

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool on);
    void ToggleVisible();
    // Last among its siblings: drawn over them and hit before them.
    void BringToFront();
};

}  // namespace engine

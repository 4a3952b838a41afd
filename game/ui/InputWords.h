#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Words for the hands in use: while a finger is what the player touched
// last, "touchText" replaces the text on this object, and key hints go. With
// "hideOnTouch" the text (or the "targets") hide while touch is in use; with
// "hideWithoutKeyboard" only while touch is in use and no key was ever
// pressed (a phone has no keys to set).
class InputWords : public engine::Component {
public:
    std::string touchText;
    bool hideOnTouch = false;
    bool hideWithoutKeyboard = false;
    std::vector<engine::Ref<engine::GameObject>> targets;

    void OnEnable() override;
    void Update() override;
    void Refresh();

    // Whether the hidden state applies now.
    bool Hides() const;

private:
    std::string base_;
    bool haveBase_ = false;
    int shown_ = -1;  // what was applied last: 0 the desk's words, 1 the touch's
};

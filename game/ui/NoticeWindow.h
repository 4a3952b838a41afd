#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

// On a notice window's root: its heading and its message, which the game
// replaces when it knows more than the template's own words.
class NoticeWindow : public engine::Component {
public:
    engine::Ref<engine::Text> heading;
    engine::Ref<engine::Text> message;

    // An empty text leaves the template's words.
    void Show(const std::string& headingText, const std::string& messageText);
};

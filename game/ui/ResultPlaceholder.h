#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// Stands in for a result scene that does not exist yet: shows the scene's
// name and what the level left, and goes back to the main menu with its
// button, Enter or Escape.
class ResultPlaceholder : public engine::Component {
public:
    engine::Ref<engine::Text> summaryText;

    void Start() override;
    void Update() override;
    void BackToMainMenu();
};

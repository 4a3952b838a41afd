#pragma once
#include "engine/core/Component.h"

// Starts the game: prepares the shared state and opens the main menu.
class GameManager : public engine::Component {
public:
    void Awake() override;
    void OnApplicationQuit() override;
};

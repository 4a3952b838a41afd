#pragma once
#include "engine/core/Component.h"

// `nabber --level N`: the game starts as usual (record, sound, music), then
// goes straight to level N through "LoadingScene" instead of the main menu.
// Sits on the bootstrap object after GameManager.
class DirectLevelStart : public engine::Component {
public:
    void Awake() override;
};

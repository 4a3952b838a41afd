#pragma once
#include "engine/core/Component.h"

// Keeps its object alive across scene changes.
class DontDestroyObject : public engine::Component {
public:
    void Awake() override;
};

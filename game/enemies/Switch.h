#pragma once
#include "engine/core/Object.h"
#include "items/aItem.h"

namespace engine { class GameObject; }

// Touched by anything, it switches its object off (a gate, a laser) and is gone.
class Switch : public aItem {
public:
    engine::Ref<engine::GameObject> switchObject;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

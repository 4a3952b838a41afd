#pragma once
#include "engine/core/GameObject.h"

// What an EMP does to a part of a coil (its arc): switches it off while it
// lasts and back on at its end, but only what it switched off itself, so a
// part the level left out stays out.
class EmpSwitch {
public:
    void Apply(engine::GameObject* go, bool empActive) {
        if (empActive) {
            if (!go->activeSelf()) return;
            go->SetActive(false);
            offByEmp_ = true;
        } else if (offByEmp_) {
            go->SetActive(true);
            offByEmp_ = false;
        }
    }

private:
    bool offByEmp_ = false;
};

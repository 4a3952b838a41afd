#pragma once
#include <utility>
#include <vector>

#include "enemies/EmpSwitch.h"
#include "enemies/aEnemy.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

struct MSG_Emp;

// A coil whose arc (whatever its template hangs below it) an EMP switches
// off, the coil drawn in its off picture, and back on when the EMP ends. A
// part the level never switched on stays off.
class TeslaCoil : public aEnemy {
public:
    engine::SpritePtr offSprite;  // the coil during an EMP

    void HandleEmp(const MSG_Emp& emp);

    void Awake() override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
    bool off_ = false;
    engine::SpritePtr onSprite_;
    std::vector<std::pair<engine::Ref<engine::GameObject>, EmpSwitch>> parts_;
};

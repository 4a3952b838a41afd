#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct MSG_TimerState;
namespace engine {
class AnimationPlayer;
class Light2D;
}

// The alarm light on the loot holder: dark until the loot is taken, then it
// flashes with the bell (its animation state, and a red glow in step with it).
class LootAlarm : public engine::Component {
public:
    // The flashing state of the light's animation set.
    std::string state = "Alarm";
    // The red glow; optional.
    engine::Ref<engine::Light2D> glow;
    float glowIntensity = 1.2f;
    // The lit lamp shown without blinking under reduced flashing.
    std::string steadySprite = "items/alarm_on";

    void HandleTimerState(const MSG_TimerState& message);
    bool ringing() const { return ringing_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::AnimationPlayer> animator_;
    bool ringing_ = false;
    bool soft_ = false;
    bool subscribed_ = false;
};

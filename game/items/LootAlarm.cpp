#include "items/LootAlarm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Light2D.h"
#include "foundation/MessageBus.h"

void LootAlarm::Awake() {
    animator_ = gameObject()->GetComponent<engine::AnimationPlayer>();
    if (auto* a = animator_.get()) a->SetEnabled(false);  // dark until the theft
    if (auto* g = glow.get()) g->gameObject()->SetActive(false);
    MsgBus::MessageBus::Instance().Subscribe<MSG_TimerState>(this, &LootAlarm::HandleTimerState);
    subscribed_ = true;
}

void LootAlarm::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_TimerState>(this, &LootAlarm::HandleTimerState);
    subscribed_ = false;
}

void LootAlarm::HandleTimerState(const MSG_TimerState& message) {
    if (message.running == ringing_) return;
    ringing_ = message.running;
    if (auto* a = animator_.get()) {
        a->SetEnabled(ringing_);
        if (ringing_) a->Restart(state);
    }
    if (auto* g = glow.get()) g->gameObject()->SetActive(ringing_);
}

void LootAlarm::Update() {
    if (!ringing_) return;
    // The glow is on with the lit frames (even ones) of the flashing state.
    if (auto* g = glow.get())
        if (auto* a = animator_.get()) g->SetIntensity(a->currentFrame() % 2 == 0 ? glowIntensity : 0.0f);
}

NABBER_COMPONENT(LootAlarm, "LootAlarm") {
    t.Field("state", &LootAlarm::state).Field("glow", &LootAlarm::glow).Field("glowIntensity", &LootAlarm::glowIntensity);
}

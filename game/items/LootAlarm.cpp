/*
 * Keeps a lamp dark until a MSG_TimerState message says the timer runs, then either plays the
 * flashing animation with a glow that follows its frames or, under reduced flashing, shows a
 * steady dimmer light. Awake darkens the lamp and subscribes, HandleTimerState switches the mode,
 * and Update drives the glow only while flashing.
 */
#include "items/LootAlarm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Light2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "progress/GamePreferences.h"
#include "foundation/MessageBus.h"

namespace {
constexpr float kSoftGlowShare = 0.4f;
}  // namespace

void LootAlarm::Awake() {
    animator_ = gameObject()->GetComponent<engine::AnimationPlayer>();
    if (auto* a = animator_.get()) a->SetEnabled(false);  // dark until the theft
    if (auto* g = glow.get()) g->gameObject()->SetActive(false);
    MsgBus::MessageBus::Instance().Subscribe<MSG_TimerState>(this, &LootAlarm::HandleTimerState);
    // Lets OnDestroy skip the unsubscribe when Awake never ran.
    subscribed_ = true;
}

void LootAlarm::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_TimerState>(this, &LootAlarm::HandleTimerState);
    subscribed_ = false;
}

void LootAlarm::HandleTimerState(const MSG_TimerState& message) {
    // A repeated message with the same state would otherwise restart the animation in the middle
    // of the ringing.
    if (message.running == ringing_) return;
    ringing_ = message.running;
    // Softened for players sensitive to flashes: the lamp stays lit and
    // glows steadily, dimmer, instead of blinking.
    soft_ = GamePreferences::reducedFlashing();
    if (auto* a = animator_.get()) {
        a->SetEnabled(ringing_ && !soft_);
        if (ringing_ && !soft_) a->Restart(state);
    }
    if (ringing_ && soft_)
        if (auto* r = gameObject()->GetComponent<engine::SpriteRenderer>()) r->SetSprite(engine::SpriteLibrary::Get(steadySprite));
    if (auto* g = glow.get()) {
        g->gameObject()->SetActive(ringing_);
        // Set once here because Update leaves a softened glow alone: the default 1.2 gives 0.48.
        if (soft_) g->SetIntensity(glowIntensity * kSoftGlowShare);
    }
}

void LootAlarm::Update() {
    if (!ringing_ || soft_) return;
    // The glow is on with the lit frames (even ones) of the flashing state.
    if (auto* g = glow.get())
        if (auto* a = animator_.get()) g->SetIntensity(a->currentFrame() % 2 == 0 ? glowIntensity : 0.0f);
}

NABBER_COMPONENT(LootAlarm, "LootAlarm") {
    t.Field("state", &LootAlarm::state).Field("steadySprite", &LootAlarm::steadySprite).Field("glow", &LootAlarm::glow).Field("glowIntensity", &LootAlarm::glowIntensity);
}

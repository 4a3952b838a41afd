#include "items/Loot.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"

void Loot::OnTriggerEnter2D(engine::Collider2D&) {
    // One alarm: a second contact in the frame before the loot goes is the same theft.
    if (taken_) return;
    taken_ = true;
    engine::Destroy(gameObject());
    SoundManager* sound = GameManager::soundManager.get();
    // The length whether effects are on or off, so the holder waits for the whole bell.
    const float alarmLength = sound ? sound->GetAudioClipLength(AudioType::Alarm) : 0.0f;
    if (sound) sound->PlayAudioClip(AudioType::Alarm);
    engine::Transform* parent = transform()->parent();
    if (engine::Transform* holder = parent ? parent->parent() : nullptr)
        engine::Destroy(holder->gameObject(), alarmLength);
    else
        engine::Log::Warning("Loot \"" + gameObject()->name() + "\" has no holder to remove");
    engine::Log::Info("loot taken: the alarm rings for " + engine::Format::Float(alarmLength) + " s");
    MsgBus::MessageBus::Instance().Publish(MSG_TimerState(true));
}

NABBER_COMPONENT(Loot, "Loot") { t.Base("aItem"); }

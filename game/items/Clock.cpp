/*
 * On the hero's contact, counts the item, announces the slowed time and queues the effect;
 * counting comes first and clears active, so a repeated contact stops at the opening check.
 */
#include "items/Clock.h"

#include <memory>

#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "items/Effect_Clock.h"

void Clock::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!TakenBy(other)) return;
    CollectItemInfo();
    MsgBus::MessageBus::Instance().Publish(MSG_BulletTime(clockLength));
    StartEffectAndRemove(std::make_unique<Effect_Clock>(clockLength, isStackable));
}

NABBER_COMPONENT(Clock, "Clock") {
    t.Base("Collectible")
        .Field("clockLength", &Clock::clockLength)
        .Field("isStackable", &Clock::isStackable);
}

/*
 * Turns the hero's contact into a timed speed-up: the item is counted, then announced, then its
 * effect is queued and the object removed.
 */
#include "items/Adrenaline.h"

#include <memory>

#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "items/Effect_Adrenaline.h"

void Adrenaline::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!TakenBy(other)) return;
    CollectItemInfo();
    // Published even when an effect is already running and the queue then drops the new one as not
    // stackable.
    MsgBus::MessageBus::Instance().Publish(MSG_Adrenaline(adrenalineLength, speedBoost));
    StartEffectAndRemove(std::make_unique<Effect_Adrenaline>(adrenalineLength, isStackable));
}

NABBER_COMPONENT(Adrenaline, "Adrenaline") {
    t.Base("Collectible")
        .Field("adrenalineLength", &Adrenaline::adrenalineLength)
        .Field("speedBoost", &Adrenaline::speedBoost)
        .Field("isStackable", &Adrenaline::isStackable);
}

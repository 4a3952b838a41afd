/*
 * Reacts to contact with the potion: collects it through the base class, publishes the effect's
 * length on the message bus, then hands the base a timed effect to start.
 */
#include "items/Invisibility.h"

#include <memory>

#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "items/Effect_Invis.h"

void Invisibility::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!TakenBy(other)) return;
    CollectItemInfo();
    MsgBus::MessageBus::Instance().Publish(MSG_Invisibility(invisLength));
    StartEffectAndRemove(std::make_unique<Effect_Invis>(invisLength, isStackable));
}

NABBER_COMPONENT(Invisibility, "Invisibility") {
    t.Base("Collectible")
        .Field("invisLength", &Invisibility::invisLength)
        .Field("isStackable", &Invisibility::isStackable);
}

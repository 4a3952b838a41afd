#include "items/EMP.h"

#include <memory>

#include "engine/core/Registry.h"
#include "items/Effect_Emp.h"

void EMP::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!TakenBy(other)) return;
    CollectItemInfo();
    // No message of its own: the effect announces itself when it starts.
    StartEffectAndRemove(std::make_unique<Effect_Emp>(empLength, isStackable));
}

NABBER_COMPONENT(EMP, "EMP") {
    t.Base("Collectible")
        .Field("empLength", &EMP::empLength)
        .Field("isStackable", &EMP::isStackable);
}

/*
 * Describes the product in the cart and turns the prompt's two answers into bus messages. It buys
 * nothing itself: Yes and No only publish, and StoreProductManager acts on the message. The cart
 * is static state in StoreManager, so it must be filled before Start runs.
 */
#include "items/ProductPrompt.h"

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "foundation/MessageBus.h"
#include "items/StoreManager.h"

namespace {
// The default case serves None, the kind that bundles carry: the smallest bundle reads "3 OF EACH
// ITEM FOR 54 COINS".
const char* KindName(CollectibleTypes kind) {
    switch (kind) {
        case CollectibleTypes::InvisPotion: return "INVISIBILITY POTIONS";
        case CollectibleTypes::AdrenalinePotion: return "ADRENALINE POTIONS";
        case CollectibleTypes::Clock: return "TIME MACHINES";
        case CollectibleTypes::EMP: return "EMP DEVICES";
        default: return "OF EACH ITEM";
    }
}
const char* KindPicture(CollectibleTypes kind) {
    switch (kind) {
        case CollectibleTypes::InvisPotion: return "icons/invis_potion";
        case CollectibleTypes::AdrenalinePotion: return "icons/adrenaline_potion";
        case CollectibleTypes::Clock: return "icons/clock";
        case CollectibleTypes::EMP: return "icons/emp";
        default: return "icons/star";
    }
}
}  // namespace

void ProductPrompt::Start() {
    const StoreProduct* p = StoreManager::productIdInCart ? StoreManager::FindProduct(*StoreManager::productIdInCart) : nullptr;
    // With no catalogue product in the cart, the text and picture stay as they were.
    if (!p) return;
    if (auto* text = description.get())
        text->SetText(std::to_string(p->quantity) + " " + KindName(p->itemType) + " FOR " + std::to_string(p->price) +
                      " COINS");
    if (auto* image = picture.get())
        if (auto sprite = engine::SpriteLibrary::Get(KindPicture(p->itemType))) image->SetSprite(sprite);
}

// After a cancel the cart is already empty, and resetting it again changes nothing.
void ProductPrompt::OnDestroy() { StoreManager::productIdInCart.reset(); }

void ProductPrompt::Yes() { MsgBus::MessageBus::Instance().Publish(MSG_ItemPurchaseProceed()); }
void ProductPrompt::No() { MsgBus::MessageBus::Instance().Publish(MSG_ItemPurchaseCancel()); }

NABBER_COMPONENT(ProductPrompt, "ProductPrompt") {
    t.Field("picture", &ProductPrompt::picture)
        .Field("description", &ProductPrompt::description)
        .Action("Yes", &ProductPrompt::Yes)
        .Action("No", &ProductPrompt::No);
}

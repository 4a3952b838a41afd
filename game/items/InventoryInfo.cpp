/*
 * Credits coin shop goods to the live settings and books their price. ProcessPurchase looks the
 * product up, credits its quantity by item type, subtracts the price and saves last, so one save
 * holds both the goods and the new balance. Without live settings the credit methods do nothing.
 */
#include "items/InventoryInfo.h"

#include <algorithm>

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/StoreManager.h"
#include "progress/SettingsInfo.h"

namespace {
SettingsInfo* Live() { return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr; }

// Held at the 32-bit top: a damaged record must not wrap into a negative stock.
void Credit(CollectibleTypes kind, int32_t quantity) {
    SettingsInfo* s = Live();
    if (!s) return;
    int32_t& available = s->inventory[static_cast<size_t>(kind)].available;
    // The sum is made in 64 bits, where it cannot overflow: 2147483640 plus 18 gives 2147483658,
    // stored as 2147483647.
    available = static_cast<int32_t>(std::clamp<int64_t>(int64_t{available} + quantity, INT32_MIN, INT32_MAX));
}
}  // namespace

void InventoryInfo::CreditInvisibilityPotion(int32_t quantity) { Credit(CollectibleTypes::InvisPotion, quantity); }
void InventoryInfo::CreditAdrenalinePotion(int32_t quantity) { Credit(CollectibleTypes::AdrenalinePotion, quantity); }
void InventoryInfo::CreditTimeMachine(int32_t quantity) { Credit(CollectibleTypes::Clock, quantity); }
void InventoryInfo::CreditEmpBomb(int32_t quantity) { Credit(CollectibleTypes::EMP, quantity); }

// A quantity of 3 adds 3 to each of the four stocks, 12 items in all.
void InventoryInfo::CreditBundle(int32_t quantity) {
    CreditInvisibilityPotion(quantity);
    CreditAdrenalinePotion(quantity);
    CreditTimeMachine(quantity);
    CreditEmpBomb(quantity);
}

bool InventoryInfo::ProcessPurchase(const std::optional<std::string>& productId) {
    const StoreProduct* product = productId ? StoreManager::FindProduct(*productId) : nullptr;
    SettingsInfo* s = Live();
    // An absent or unknown product also returns true, with nothing credited, charged or saved;
    // otherwise the result is that of SaveSettings.
    if (!product || !s) return true;
    switch (product->itemType) {
        case CollectibleTypes::InvisPotion: CreditInvisibilityPotion(product->quantity); break;
        case CollectibleTypes::AdrenalinePotion: CreditAdrenalinePotion(product->quantity); break;
        case CollectibleTypes::Clock: CreditTimeMachine(product->quantity); break;
        case CollectibleTypes::EMP: CreditEmpBomb(product->quantity); break;
        // Every type not named above counts as a bundle, so a new single item needs its own case.
        default: CreditBundle(product->quantity); break;
    }
    s->coinBalance -= product->price;
    // Kept alive through the save, which may not replace it but reads it whole.
    std::shared_ptr<SettingsInfo> keep = GameManager::gameData->settingsInfo;
    return keep->SaveSettings();
}

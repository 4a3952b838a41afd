#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The stock operations on the live record's inventory. Credits do not save;
// a purchase does.
class InventoryInfo {
public:
    InventoryInfo() = default;

    void CreditInvisibilityPotion(int32_t quantity);
    void CreditAdrenalinePotion(int32_t quantity);
    void CreditTimeMachine(int32_t quantity);
    void CreditEmpBomb(int32_t quantity);
    // One of each of the four kinds per unit of quantity.
    void CreditBundle(int32_t quantity);
    // Credits a catalogue product, debits its price and saves the record;
    // anything outside the catalogue changes nothing. False when the save
    // failed: the purchase then stands in memory only until a later save.
    bool ProcessPurchase(const std::optional<std::string>& productId);
};

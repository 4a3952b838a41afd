#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Enumerations.h"

// One product of the coin shop: what it credits and what it costs.
struct StoreProduct {
    const char* productId;
    // The kind credited; None for a bundle of all four kinds.
    CollectibleTypes itemType;
    int32_t quantity;
    int32_t price;  // coins
};

// The purchase under way: one at a time, shared by every store screen.
class StoreManager {
public:
    // Absent when no purchase is under way.
    static inline std::optional<std::string> productIdInCart;
    static inline std::function<void()> onSuccessPurchase;
    static inline std::function<void()> onNotEnoughBalance;

    // Keeps both callbacks and, for a catalogue product in the cart, compares
    // the balance with its price.
    static void BuyProduct(std::function<void()> onSuccess, std::function<void()> onNotEnough);
    // Calls one of the two callbacks; debits nothing.
    static void ProcessPurchase(int32_t price);
    // Whether the cart holds a catalogue identifier.
    static bool RequirePrompt();

    // The fifteen products, in the order the shop shows them.
    static const std::vector<StoreProduct>& Products();
    // Exact, case-sensitive match; null for anything else.
    static const StoreProduct* FindProduct(const std::string& productId);

    // Forgets the cart and callbacks (tests; a new run).
    static void Reset();
};

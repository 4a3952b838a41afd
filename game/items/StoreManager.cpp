/*
 * Holds the coin shop's product table and the one purchase under way, as static state. A caller
 * puts an identifier in productIdInCart; BuyProduct then stores two callbacks, looks the product
 * up and passes its price to ProcessPurchase, which compares it with the balance and picks the
 * callback. Debiting the coins and emptying the cart are left to the callbacks.
 */
#include "items/StoreManager.h"

#include "engine/core/Log.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/Constants.h"
#include "progress/SettingsInfo.h"

using Oxlumen::NabberNed::GameServices::Constants;

const std::vector<StoreProduct>& StoreManager::Products() {
    using C = CollectibleTypes;
    // Built on the first call and kept until the program ends, so the pointers that FindProduct
    // returns into it stay valid.
    static const std::vector<StoreProduct> products = {
        {Constants::InvisibilityPotions3, C::InvisPotion, 3, 9},
        {Constants::InvisibilityPotions9, C::InvisPotion, 9, 24},
        {Constants::InvisibilityPotions18, C::InvisPotion, 18, 44},
        {Constants::AdrenalinePotions3, C::AdrenalinePotion, 3, 12},
        {Constants::AdrenalinePotions9, C::AdrenalinePotion, 9, 32},
        {Constants::AdrenalinePotions18, C::AdrenalinePotion, 18, 58},
        {Constants::TimeMachines3, C::Clock, 3, 19},
        {Constants::TimeMachines9, C::Clock, 9, 49},
        {Constants::TimeMachines18, C::Clock, 18, 88},
        {Constants::EmpBombs3, C::EMP, 3, 21},
        {Constants::EmpBombs9, C::EMP, 9, 56},
        {Constants::EmpBombs18, C::EMP, 18, 102},
        {Constants::Bundles3, C::None, 3, 54},
        {Constants::Bundles9, C::None, 9, 143},
        {Constants::Bundles18, C::None, 18, 273},
    };
    return products;
}

const StoreProduct* StoreManager::FindProduct(const std::string& productId) {
    for (const auto& p : Products())
        if (productId == p.productId) return &p;
    return nullptr;
}

bool StoreManager::RequirePrompt() { return productIdInCart && FindProduct(*productIdInCart); }

void StoreManager::BuyProduct(std::function<void()> onSuccess, std::function<void()> onNotEnough) {
    onSuccessPurchase = std::move(onSuccess);
    onNotEnoughBalance = std::move(onNotEnough);
    const StoreProduct* product = productIdInCart ? FindProduct(*productIdInCart) : nullptr;
    // Neither callback runs for an unknown product, although both have been stored by now.
    if (!product) {
        engine::Log::Info("OXLUMEN-LOG - Wrong Product ID.");
        return;
    }
    ProcessPurchase(product->price);
}

void StoreManager::ProcessPurchase(int32_t price) {
    const SettingsInfo* s = GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
    // A missing settings record counts as 0 coins, too few for any product. A balance equal to the
    // price is enough: 9 coins buy the 9-coin pack.
    const int32_t balance = s ? s->coinBalance : 0;
    // Copies: a callback may start the next purchase and replace them.
    if (balance < price) {
        if (auto cb = onNotEnoughBalance) cb();
    } else {
        if (auto cb = onSuccessPurchase) cb();
    }
}

void StoreManager::Reset() {
    productIdInCart.reset();
    onSuccessPurchase = nullptr;
    onNotEnoughBalance = nullptr;
}

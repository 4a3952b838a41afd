/*
 * Runs a purchase from the button press to the result window. BuyProduct puts the product in the
 * cart that StoreManager shares, then either opens the prompt and waits for its answer on the bus
 * or goes straight on. StoreManager compares price and balance and calls back into this screen,
 * where the success path does the actual debit and credit through the inventory. The cart has to
 * stay filled until the outcome has been logged, processed and reported, and is emptied after
 * that.
 */
#include "items/StoreProductManager.h"

#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/Constants.h"
#include "items/InventoryInfo.h"
#include "items/StoreManager.h"
#include "progress/SettingsInfo.h"
#include "services/AnalyticsManager.h"
#include "ui/SaveNotices.h"
#include "ui/WindowManager.h"

using Oxlumen::NabberNed::GameServices::Constants;

namespace {
// An empty cart gives an empty string, so the log lines can be composed in either case.
std::string CartText() { return StoreManager::productIdInCart.value_or(std::string()); }
}  // namespace

void StoreProductManager::Awake() {
    UpdateScreen();
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Subscribe<MSG_ItemPurchaseProceed>(this, &StoreProductManager::HandleItemPurchaseProceed);
    bus.Subscribe<MSG_ItemPurchaseCancel>(this, &StoreProductManager::HandleItemPurchaseCancel);
    subscribed_ = true;
}

void StoreProductManager::OnDestroy() {
    if (!subscribed_) return;
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Unsubscribe<MSG_ItemPurchaseProceed>(this, &StoreProductManager::HandleItemPurchaseProceed);
    bus.Unsubscribe<MSG_ItemPurchaseCancel>(this, &StoreProductManager::HandleItemPurchaseCancel);
    subscribed_ = false;
}

void StoreProductManager::BuyProduct(const std::string& productId) {
    // The cart must be filled before RequirePrompt, which looks at the cart and not at an
    // argument. An identifier outside the catalogue needs no prompt and goes straight on to
    // StoreManager::BuyProduct, which compares prices for catalogue products only.
    StoreManager::productIdInCart = Constants::GetStoreSpecificProductId(productId);
    requirePrompt = StoreManager::RequirePrompt();
    if (requirePrompt)
        WindowManager::OpenWindow(WindowType::PurchaseItemWindow, -1, "PurchaseItemWindow");
    else
        ProceedWithProductPurchase();
}

void StoreProductManager::HandleItemPurchaseProceed(const MSG_ItemPurchaseProceed&) { ProceedWithProductPurchase(); }
void StoreProductManager::HandleItemPurchaseCancel(const MSG_ItemPurchaseCancel&) { CancelProductPurchase(); }

void StoreProductManager::ProceedWithProductPurchase() {
    // The window is open only if the prompt was needed; requirePrompt still holds the answer from
    // BuyProduct.
    if (requirePrompt) WindowManager::CloseWindow(int64_t{-1}, WindowType::PurchaseItemWindow);
    // At this point only the balance is compared. Coins and stock change later, in
    // OnSuccessPurchase. Both callbacks capture this screen by pointer, so they are valid only
    // while it lives.
    StoreManager::BuyProduct([this] { OnSuccessPurchase(); }, [this] { OnNotEnoughBalance(); });
}

void StoreProductManager::CancelProductPurchase() {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Unpause);
    StoreManager::productIdInCart.reset();
    WindowManager::CloseWindow(int64_t{-1}, WindowType::PurchaseItemWindow);
}

void StoreProductManager::OnSuccessPurchase() {
    engine::Log::Info(engine::Format::Compose("ProcessPurchase: PASS. Product: '{0}'", {CartText()}));
    bool saved = true;
    if (GameManager::gameData && GameManager::gameData->inventoryInfo)
        saved = GameManager::gameData->inventoryInfo->ProcessPurchase(StoreManager::productIdInCart);
    // Success is claimed only once it is on disk.
    if (saved)
        WindowManager::OpenWindow(WindowType::PurchaseSuccessfulWindow, -1, "PurchaseSuccessfulWindow");
    else
        SaveNotices::ShowUnsaved("PURCHASE NOT SAVED", "The items are in your stock, but the purchase could not be saved");
    // Sent after the inventory has changed, because the item slots of the level overview answer by
    // reading the stock again.
    MsgBus::MessageBus::Instance().Publish(MSG_ItemPurchase());
    Oxlumen::NabberNed::Analytics::AnalyticsManager::SendSuccessPurchaseData(StoreManager::productIdInCart.value_or(""));
    // Emptied only now, since the purchase and the analytics call above both read the identifier
    // from the cart.
    StoreManager::productIdInCart.reset();
    UpdateScreen();
}

void StoreProductManager::OnNotEnoughBalance() {
    engine::Log::Info(engine::Format::Compose("ProcessPurchase: NOT ENOUGH COINS. Product: '{0}'", {CartText()}));
    WindowManager::OpenWindow(WindowType::NotEnoughCoinsWindow, -1, "NotEnoughCoinsWindow");
    Oxlumen::NabberNed::Analytics::AnalyticsManager::SendNotEnoughBalanceData(StoreManager::productIdInCart.value_or(""));
    StoreManager::productIdInCart.reset();
}

// Shows the balance of the live record, or 0 when there is none. OnSuccessPurchase calls it after
// the debit, so the new balance appears.
void StoreProductManager::UpdateScreen() {
    engine::Text* text = coinsAvailable.get();
    const SettingsInfo* s = GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
    if (text) text->SetText(std::to_string(s ? s->coinBalance : 0));
}

NABBER_COMPONENT(StoreProductManager, "StoreProductManager") {
    t.Field("coinsAvailable", &StoreProductManager::coinsAvailable)
        .Action("BuyProduct", &StoreProductManager::BuyProduct)
        .Action("UpdateScreen", &StoreProductManager::UpdateScreen);
}

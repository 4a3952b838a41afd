#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

struct MSG_ItemPurchaseProceed;
struct MSG_ItemPurchaseCancel;

// The shop screen (the store window and the store scene): each product
// button passes its identifier to BuyProduct; the prompt's answer comes back
// over the bus.
class StoreProductManager : public engine::Component {
public:
    engine::Ref<engine::Text> coinsAvailable;
    // The product in the cart needed the confirmation prompt.
    bool requirePrompt = false;

    void Awake() override;
    void OnDestroy() override;

    void BuyProduct(const std::string& productId);
    void HandleItemPurchaseProceed(const MSG_ItemPurchaseProceed& message);
    void HandleItemPurchaseCancel(const MSG_ItemPurchaseCancel& message);
    void ProceedWithProductPurchase();
    void CancelProductPurchase();
    void OnSuccessPurchase();
    void OnNotEnoughBalance();
    void UpdateScreen();

private:
    bool subscribed_ = false;
};

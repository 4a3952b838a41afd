#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "foundation/Enumerations.h"

struct MSG_ItemPurchase;

// One item kind in the level overview: shows the stock, ticks the kind to
// take along (as many as the difficulty allows) or, with none in stock,
// opens the shop.
class UI_OverviewItemSlot : public engine::Component {
public:
    CollectibleTypes itemSlotType = CollectibleTypes::None;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> itemCount;
    engine::Ref<engine::Image> checkMark;
    // Optional: says so when the stock is empty (the count then shows nothing).
    engine::Ref<engine::Text> stockText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SlotClick();
    void HandlePurchase(const MSG_ItemPurchase& message);
    void DisplayItemCount();

private:
    bool subscribed_ = false;
};

#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "foundation/Enumerations.h"

struct MSG_InventoryUpdate;
class InputSource;

// One item kind's button in the level's head-up display: uses one of the
// items taken into the level (a 2 s effect), then cools down in real time
// while items of the kind remain. Hidden while none are left.
class UI_InventorySlot : public engine::Component {
public:
    CollectibleTypes itemSlotType = CollectibleTypes::None;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> itemCount;
    engine::Ref<engine::Image> coolDown;  // its fill amount runs from 1 to 0
    float coolDownTime = 3;
    bool isCoolingDown = false;
    // The desktop key 1-4 (and the d-pad) that presses this slot; 0 for none.
    int hotKey = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SlotClick();
    void HandleInventoryUpdate(const MSG_InventoryUpdate& message);
    void DisplayAvailableInventory();
    void LaunchEffect(CollectibleTypes collectibleType);

    // The level presses the slots whose key went down this frame.
    static void PressHotKeys(const InputSource& source);

private:
    bool subscribed_ = false;
    static inline std::vector<engine::Ref<UI_InventorySlot>> live_;
};

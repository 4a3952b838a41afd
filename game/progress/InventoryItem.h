#pragma once
#include <cstdint>

#include "foundation/Enumerations.h"

// Stock of one item kind. Stored in the save file with its members in this order.
class InventoryItem {
public:
    CollectibleTypes itemType = CollectibleTypes::None;  // never assigned
    int32_t available = 0;    // in stock
    int32_t activeCount = 0;  // taken into the current level and not yet used
};

#pragma once

// Credits bought item bundles to the stock (filled in with the coin shop).
class InventoryInfo {
public:
    InventoryInfo() = default;
};

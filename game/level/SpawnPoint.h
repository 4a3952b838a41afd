#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "foundation/Enumerations.h"

class LevelParameters;

// One item kind a spawn point may offer, with its chance (0..1).
struct SpawnItem {
    CollectibleTypes collectionItem = CollectibleTypes::None;
    float spawnChance = 0;
};

// A place on a floor where a usable item may be put when the floor is
// generated: at most one item, drawn against the level's generator.
class SpawnPoint : public engine::Component {
public:
    std::vector<::SpawnItem> allowedItems;

    // One draw per visited entry; the first entry with budget left that wins
    // its chance and whose item fits the level places it and spends one unit.
    void SpawnItem(int floorIndex, LevelParameters& levelParameters);

    // Puts an item of the kind here when its template fits the level
    // (what a won entry does); false when it does not.
    bool PlaceItem(CollectibleTypes kind);

    // The item template of a kind; null for kinds that never spawn.
    static const char* TemplateFor(CollectibleTypes kind);

private:
    bool CreateItem(const ::SpawnItem& entry);
};

namespace engine {
template <>
struct FieldCodec<::SpawnItem> {
    static void Read(const Data& d, ::SpawnItem& out, LoadContext& ctx);
};
}  // namespace engine

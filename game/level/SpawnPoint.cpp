/*
 * Creates a spawn point's items while a level is built. SpawnItem hands the allowed entries, the
 * level's random generator and the remaining item counts to DrawSpawnPoint, which calls back into
 * CreateItem for a kind to be placed. PlaceItem then reports whether an item really came to stand
 * in the level. The codec at the end reads the entries from data.
 */
#include "level/SpawnPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/abaseEntity.h"
#include "level/BuildingPlan.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

const char* SpawnPoint::TemplateFor(CollectibleTypes kind) { return level::ItemTemplatePath(ToInt(kind)); }

void SpawnPoint::SpawnItem(int floorIndex, LevelParameters& levelParameters) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    const float difficulty = gd.settingsInfo ? gd.settingsInfo->difficultyLevel : level::kLevelRules.defaultDifficulty;
    struct Entry {
        int item;
        float chance;
    };
    std::vector<Entry> entries;
    for (const ::SpawnItem& e : allowedItems) entries.push_back({ToInt(e.collectionItem), e.spawnChance});
    // The generator belongs to the level and not to this point, so the order in which points are
    // run affects what they draw. The 0 in the callback fills spawnChance, which CreateItem does
    // not read.
    level::DrawSpawnPoint(entries, *info.rnd, levelParameters.genCount.data(), levelParameters.genCount.size(), difficulty,
                          floorIndex, levelParameters.numFloors,
                          [&](int kind) { return CreateItem({static_cast<CollectibleTypes>(kind), 0}); });
}

bool SpawnPoint::CreateItem(const ::SpawnItem& entry) { return PlaceItem(entry.collectionItem); }

// False means nothing was left in the scene: no template, a failed load, or an item not meant for
// this level.
bool SpawnPoint::PlaceItem(CollectibleTypes kind) {
    const char* path = TemplateFor(kind);
    if (!path) return false;
    engine::GameObject* item = engine::Resources::Instantiate(path);
    if (!item) return false;
    auto* entity = item->GetComponent<abaseEntity>();
    GameData& gd = GameManager::EnsureGameData();
    // The level limits sit on the item's own component, so it has to be instantiated before it can
    // be turned down.
    if (!entity || !entity->AppearsInLevel(gd.levelNumber, gd.levelInfo->litLevel)) {
        engine::DestroyImmediate(item);
        return false;
    }
    item->transform()->SetPosition(transform()->position());
    // The item becomes a sibling of the spawn point, not its child.
    item->transform()->SetParent(transform()->parent(), true);
    return true;
}

namespace engine {
void FieldCodec<::SpawnItem>::Read(const Data& d, ::SpawnItem& out, LoadContext& ctx) {
    ExpectKind(d, Data::Kind::Object, ctx);
    // The path grows by the member's name while it is read, so a failure names the exact field,
    // and is put back at the end for the caller.
    std::string field = ctx.field;
    for (auto& [k, v] : d.members()) {
        ctx.field = field + "." + k;
        if (k == "collectionItem") FieldCodec<CollectibleTypes>::Read(v, out.collectionItem, ctx);
        else if (k == "spawnChance") {
            FieldCodec<float>::Read(v, out.spawnChance, ctx);
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(out.spawnChance >= 0 && out.spawnChance <= 1)) ctx.Fail("a spawn chance lies in 0..1");
        } else ctx.Fail("unknown field (collectionItem, spawnChance)");
    }
    ctx.field = field;
}
}  // namespace engine

NABBER_COMPONENT(SpawnPoint, "SpawnPoint") { t.Field("allowedItems", &SpawnPoint::allowedItems); }

/*
 * Fills a spawn point with at most one item per call. SpawnItem tries the allowed entries in order
 * against the level's random source and a budget shared through LevelParameters, and CreateItem
 * instantiates the template and places it if the item may appear in this level. The codec at the
 * end reads the entries from scene data and checks their chances.
 */
#include "level/SpawnPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/abaseEntity.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

const char* SpawnPoint::TemplateFor(CollectibleTypes kind) {
    switch (kind) {
        case CollectibleTypes::InvisPotion: return "Items/InvisibilityPotion";
        case CollectibleTypes::AdrenalinePotion: return "Items/AdrenalinePotion";
        case CollectibleTypes::Clock: return "Items/Clock";
        case CollectibleTypes::EMP: return "Items/EmpDevice";
        default: return nullptr;
    }
}

// Needs a prepared level, because rnd is used unchecked, and a floor count other than 0, because
// it divides floorIndex.
void SpawnPoint::SpawnItem(int floorIndex, LevelParameters& levelParameters) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    float difficulty = gd.settingsInfo ? gd.settingsInfo->difficultyLevel : 2.0f;
    for (const ::SpawnItem& entry : allowedItems) {
        // The draw comes first, so an entry without budget still uses one.
        double r = info.rnd->NextDouble();
        auto kind = static_cast<size_t>(entry.collectionItem);
        // Kinds outside the budget table are skipped only after their draw, which keeps the random
        // sequence in step.
        if (kind >= levelParameters.genCount.size()) continue;
        int32_t& left = levelParameters.genCount[kind];
        if (left <= 0) continue;
        // Deeper floors would raise the chance; the quotient is whole-number
        // and the generator only asks floors above the last one, so it is 0.
        float chance = entry.spawnChance + (difficulty - static_cast<float>(left)) * 0.25f *
                                               static_cast<float>(floorIndex / levelParameters.numFloors);
        // A chance of 0.25 passes on a draw of 0.2 but not 0.6. Budget is spent only once an item
        // exists; if creation fails, the next entry gets its turn.
        if (chance >= static_cast<float>(r) && CreateItem(entry)) {
            --left;
            return;
        }
    }
}

bool SpawnPoint::CreateItem(const ::SpawnItem& entry) {
    const char* path = TemplateFor(entry.collectionItem);
    if (!path) return false;
    engine::GameObject* item = engine::Resources::Instantiate(path);
    if (!item) return false;
    auto* entity = item->GetComponent<abaseEntity>();
    GameData& gd = GameManager::EnsureGameData();
    // The level rule lives on the instance, so the item must be created before it can be refused,
    // and is then destroyed at once.
    if (!entity || !entity->AppearsInLevel(gd.levelNumber, gd.levelInfo->litLevel)) {
        engine::DestroyImmediate(item);
        return false;
    }
    item->transform()->SetPosition(transform()->position());
    // The item becomes the spawn point's sibling, not its child.
    item->transform()->SetParent(transform()->parent(), true);
    return true;
}

namespace engine {
void FieldCodec<::SpawnItem>::Read(const Data& d, ::SpawnItem& out, LoadContext& ctx) {
    ExpectKind(d, Data::Kind::Object, ctx);
    std::string field = ctx.field;
    for (auto& [k, v] : d.members()) {
        // The path grows by the key so that an error names the exact field.
        ctx.field = field + "." + k;
        if (k == "collectionItem") FieldCodec<CollectibleTypes>::Read(v, out.collectionItem, ctx);
        else if (k == "spawnChance") {
            FieldCodec<float>::Read(v, out.spawnChance, ctx);
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(out.spawnChance >= 0 && out.spawnChance <= 1)) ctx.Fail("a spawn chance lies in 0..1");
        } else ctx.Fail("unknown field (collectionItem, spawnChance)");
    }
    // The caller's path is put back for whatever it reads next.
    ctx.field = field;
}
}  // namespace engine

NABBER_COMPONENT(SpawnPoint, "SpawnPoint") { t.Field("allowedItems", &SpawnPoint::allowedItems); }

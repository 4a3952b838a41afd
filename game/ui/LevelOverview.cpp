#include "ui/LevelOverview.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/LootCatalogue.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "progress/SettingsInfo.h"
#include "ui/MenuNavigation.h"

void LevelOverview::Awake() {
    menuNavigation = gameObject()->GetComponent<MenuNavigation>();
    GameData& gd = GameManager::EnsureGameData();
    SettingsInfo& s = *gd.settingsInfo;
    // Opened by hand (--scene LevelOverviewScene): the current level rather than an empty building.
    if (!gd.levelInfo->rnd) StartLevel(gd.levelNumber, LevelStartMode::Restart, LevelDoor::None);
    // Items an earlier level left unsettled (a killed game) go back first, and
    // nothing stays picked from an overview that was left without playing:
    // the slots here open unticked, so the stock they show is what goes along.
    s.UpdateInventoryIfNeeded();
    for (auto& item : s.inventory) item.activeCount = 0;
    if (auto* t = totalFloorsText.get()) t->SetText(std::to_string(gd.levelInfo->totalFloors()));
    if (auto* image = stolenLootImage.get()) {
        if (engine::SpritePtr picture = gd.LootPicture(gd.levelNumber)) image->SetOverrideSprite(picture);
    }
    if (auto* t = lootNameText.get()) t->SetText(LootCatalogue::Name(gd.LootLevel(gd.levelNumber)));
    if (auto* t = levelNameText.get()) t->SetText("LEVEL " + gd.FullLevelNumber());
}

void LevelOverview::Close() {
    // Nothing ticked here leaves with the player.
    if (auto* s = GameManager::EnsureGameData().settingsInfo.get())
        for (auto& item : s->inventory) item.activeCount = 0;
    if (auto* nav = menuNavigation.get()) nav->GoToLevelMenu();
}

void LevelOverview::Play() {
    GameData& gd = GameManager::EnsureGameData();
    std::shared_ptr<SettingsInfo> s = gd.settingsInfo;
    bool taken = false;
    for (auto& item : s->inventory) {
        item.available -= item.activeCount;
        taken = taken || item.activeCount != 0;
    }
    // From here the level holds the items: the flag lets the settlement at
    // its end (or at the next start after a kill) return what is left, and
    // the save keeps a killed game from handing the taken items back twice.
    if (taken) {
        s->inventoryNeedsSaving = true;
        s->SaveSettings();
    }
    engine::Runtime::Get().LoadScene("LoadingScene");
}

NABBER_COMPONENT(LevelOverview, "LevelOverview") {
    t.Field("totalFloorsText", &LevelOverview::totalFloorsText)
        .Field("stolenLootImage", &LevelOverview::stolenLootImage)
        .Field("lootNameText", &LevelOverview::lootNameText)
        .Field("levelNameText", &LevelOverview::levelNameText)
        .Action("Close", &LevelOverview::Close)
        .Action("Play", &LevelOverview::Play);
}

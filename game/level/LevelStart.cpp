/*
 * Prepares the shared LevelInfo for a level, then loads the scene behind the chosen door. The mode
 * decides which settings change before PrepareNewLevel and which after it.
 */
#include "level/LevelStart.h"

#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {
const char* SceneOf(LevelDoor door) {
    switch (door) {
        case LevelDoor::Overview: return "LevelOverviewScene";
        case LevelDoor::Loading: return "LoadingScene";
        case LevelDoor::Level: return "LevelScene";
        // None yields null, which StartLevel takes as no scene to load.
        case LevelDoor::None: break;
    }
    return nullptr;
}
}  // namespace

void StartLevel(int32_t levelNumber, LevelStartMode mode, LevelDoor door) {
    GameData& gd = GameManager::EnsureGameData();
    // Without settings the level is still prepared; only the flag and difficulty steps are
    // skipped.
    SettingsInfo* s = gd.settingsInfo.get();
    // The floor count and the light read the tutorial flag: it is set first.
    if (s && mode == LevelStartMode::Tutorial) s->showTutorial = true;
    if (s && mode == LevelStartMode::Normal) s->showTutorial = false;
    if (s && mode == LevelStartMode::Next && s->showTutorial) {
        s->showTutorial = false;
        s->SetDifficultyLevel();
    }
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, levelNumber);
    if (s && mode == LevelStartMode::Tutorial) s->difficultyLevel = Globals::TutorialDifficulyLevel;
    if (s && mode == LevelStartMode::Normal) s->SetDifficultyLevel();
    const char* scene = SceneOf(door);
    // Door None ends here, before the unpause, so even a Restart through it leaves the pause state
    // alone.
    if (!scene) return;
    if (mode == LevelStartMode::Restart || mode == LevelStartMode::Next) PauseMenu::PauseOrUnpause(false);
    engine::Runtime::Get().LoadScene(scene);
}

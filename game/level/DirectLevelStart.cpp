#include "level/DirectLevelStart.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelStart.h"
#include "progress/SettingsInfo.h"

void DirectLevelStart::Awake() {
    if (!engine::CommandLine::Has("--level")) return;
    GameData& gd = GameManager::EnsureGameData();
    const int level = engine::CommandLine::IntValue("--level", 1);
    // Development runs (long replays) keep the platforms from catching the hero.
    if (engine::CommandLine::Has("--slow-platforms")) Globals::SlowDownFlyingPlatform = true;
    if (auto& settings = gd.settingsInfo) {
        // --difficulty plays this run in that mode; the save keeps the player's own.
        if (auto mode = engine::CommandLine::Value("--difficulty")) {
            if (!settings->savedDifficultyMode) settings->savedDifficultyMode = settings->difficultyMode;
            settings->difficultyMode = *mode == "Easy"   ? DifficultyMode::Easy
                                       : *mode == "Hard" ? DifficultyMode::Hard
                                                         : DifficultyMode::Normal;
        }
    }
    engine::Log::Info("--level " + std::to_string(level) + ": going straight to the level");
    // As the level menu does (0 is the tutorial), but past the overview.
    // Replaces the main menu that GameManager asked for in this same frame.
    StartLevel(level, level == 0 ? LevelStartMode::Tutorial : LevelStartMode::Normal, LevelDoor::Loading);
}

NABBER_STARTUP {
    engine::CommandLine::AddOption({"--slow-platforms", "",
                                    "with --level: the debugging difficulty, the flying platforms rise instead of sinking",
                                    nullptr});
}

NABBER_COMPONENT(DirectLevelStart, "DirectLevelStart") {}

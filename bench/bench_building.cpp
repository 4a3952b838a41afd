// Generating a building at the start of a level (50 floors in level 1, 500
// from level 91): the objects the game builds, every rejected candidate built
// and destroyed too; and the planner that --check-floors uses.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/BuildingPlan.h"
#include "level/BuildingScene.h"
#include "level/LevelGen.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

#include <filesystem>

namespace {

// Puts the global game data into a fixed state for the given level, at difficulty 2 with no
// tutorial. The data folder is moved to a temporary one before EnsureGameData is called, so the
// order matters.
void Setup(int level) {
    engine::Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / "nabber-bench-building";
    std::filesystem::create_directories(dir);
    engine::Storage::SetDataFolder(dir.string());
    GameData& gd = GameManager::EnsureGameData();
    gd.settingsInfo->showTutorial = false;
    gd.settingsInfo->difficultyLevel = 2;
    gd.levelInfo->PrepareNewLevel(1, level);
    gd.levelInfo->starFloorsToSkipTop = gd.levelInfo->starFloorsToSkipBottom = 5;
}

// Times GenerateFloors alone; clearing the previous building and preparing the parameters happen
// while the clock is paused.
void BM_GenerateBuilding(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    engine::Runtime::Get().Reset();
    Setup(level);
    LevelGen gen;
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The first iteration finds no building, hence the test. Later ones must remove the old
        // one, or buildings would pile up and Find could return a stale one.
        if (engine::GameObject* old = engine::GameObject::Find("Level")) engine::DestroyImmediate(old);
        LevelParameters lp = level::PrepareLevel(level::LevelSetup::For(level, 2, false));
        state.ResumeTiming();
        gen.GenerateFloors(lp);
    }
    // The last iteration's building is still standing, because each is destroyed only at the start
    // of the next. Returning true keeps the walk going, so the count covers all it visits.
    engine::GameObject::Find("Level")->Walk(true, [&](engine::GameObject&) { ++objects; return true; });
    state.counters["floors"] = GameManager::gameData->levelInfo->totalFloors();
    state.counters["objects"] = objects;
    state.counters["draws"] = gen.draws;
    engine::Runtime::Get().Reset();
    // Comes after the counters, which still read GameManager::gameData.
    GameManager::ResetStatics();
}
// The arguments are level numbers, not floor counts.
BENCHMARK(BM_GenerateBuilding)->Arg(1)->Arg(91)->Unit(benchmark::kMillisecond);

// One floor template built 500 times: the bulk of a building's cost.
void BM_InstantiateFloor(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Runtime::Get().Reset();
    Setup(91);
    // Loaded once outside the loop, so only the copying is timed.
    auto t = engine::Resources::Load("Floors/FloorType-14");
    for (auto _ : state) {
        engine::GameObject* parent = engine::NewObject("Parent");
        for (int i = 0; i < 500; ++i) engine::Resources::Instantiate(*t, parent->transform());
        state.PauseTiming();
        // Destroyed off the clock. One iteration covers the parent and 500 copies, so divide the
        // reported time by 500 for one floor.
        engine::DestroyImmediate(parent);
        state.ResumeTiming();
    }
    engine::Runtime::Get().Reset();
    GameManager::ResetStatics();
}
BENCHMARK(BM_InstantiateFloor)->Unit(benchmark::kMillisecond);

// Needs neither Setup nor a runtime reset: the LevelSetup is the planner's only argument.
void BM_PlanBuilding(benchmark::State& state) {
    engine::Log::SetConsole(false);
    auto setup = level::LevelSetup::For(static_cast<int>(state.range(0)), 2, false);
    level::PlanBuilding(setup);  // reads the floor files once
    // The plan is otherwise unused; DoNotOptimize stops the compiler from dropping the work.
    for (auto _ : state) benchmark::DoNotOptimize(level::PlanBuilding(setup));
}
BENCHMARK(BM_PlanBuilding)->Arg(91)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// One 60 Hz frame of a level in play: level 95 (dark, so every kind of guard
// walks; hazards as the floors place them, the flying platforms chasing once
// the loot is taken), the hero running
// left and right and dropping down the building, at 50 floors against 500.
// The frame's cost must follow what is near the camera and the hero, not the
// building's height. The 500-floor case also reports the process's peak
// memory (getrusage), the running level's own figure when run alone:
//   build/bin/bench_level --benchmark_filter=BM_LevelFrame/500
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "enemies/FlyingPlatform.h"
#include "level/LevelInfo.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {

constexpr int kLevel = 95;

void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    engine::Input::HandleEvent(e);
}

// Runs right for two seconds, then left, jumping now and then; back on the
// roof before he reaches the exit, so both buildings are measured in play.
// The flying platforms keep sinking after him but are lifted back before
// they reach him, so the level never ends.
void SteerHero(int frame, engine::GameObject* hero, const std::vector<engine::Ref<FlyingPlatform>>& platforms) {
    if (hero && hero->transform()->position().y < -5.0f * 40) hero->transform()->SetPosition({-2.5f, 0.5f});
    if (hero)
        for (auto& p : platforms)
            if (FlyingPlatform* fp = p.get())
                if (fp->transform()->position().y < hero->transform()->position().y + 8)
                    fp->transform()->SetPosition({fp->transform()->position().x, hero->transform()->position().y + 25});
    engine::Input::NewFrame();
    int phase = frame % 240;
    if (phase == 0) {
        Key(SDL_SCANCODE_LEFT, false);
        Key(SDL_SCANCODE_RIGHT, true);
    } else if (phase == 120) {
        Key(SDL_SCANCODE_RIGHT, false);
        Key(SDL_SCANCODE_LEFT, true);
    }
    if (frame % 90 == 45) Key(SDL_SCANCODE_SPACE, true);
    if (frame % 90 == 50) Key(SDL_SCANCODE_SPACE, false);
}

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LevelFrame(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    engine::Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / "nabber-bench-level";
    std::filesystem::create_directories(dir);
    engine::Storage::SetDataFolder(dir.string());
    engine::Preferences::Reload();
    auto& rt = engine::Runtime::Get();
    rt.Reset();
    engine::Input::Reset();
    Globals::ForceKeyboardInput = true;
    PauseMenu::isGamePaused = false;
    GameData& gd = GameManager::EnsureGameData();
    gd.settingsInfo->showTutorial = false;
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, kLevel);
    gd.levelInfo->set_totalFloors(floors);
    if (!rt.LoadSceneNow("LevelScene")) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    engine::Ref<engine::GameObject> hero(engine::GameObject::FindWithTag("Player"));
    if (hero)
        if (auto* pc = hero->GetComponent<PlayerController>()) pc->dieOnFalling = false;
    std::vector<engine::Ref<FlyingPlatform>> platforms;
    int frame = 0;
    // Past the start: the building stands, the camera has settled.
    for (; frame < 120; ++frame) {
        SteerHero(frame, hero.get(), platforms);
        rt.Tick(1.0f / 60);
    }
    for (FlyingPlatform* fp : rt.FindObjectsOfType<FlyingPlatform>(true)) platforms.emplace_back(fp);
    for (auto _ : state) {
        SteerHero(frame++, hero.get(), platforms);
        rt.Tick(1.0f / 60);
    }
    state.counters["floors"] = gd.levelInfo->totalFloors();
    state.counters["objects"] = static_cast<double>(rt.objectCount());
    state.counters["heroFloor"] = gd.levelInfo->floorCountIndex;
    state.counters["platforms"] = static_cast<double>(platforms.size());
    if (rt.activeSceneName() != "LevelScene") state.SkipWithError("the level ended during the measurement");
    state.counters["peakMB"] = PeakMegabytes();
    rt.Reset();
    engine::Input::Reset();
    Globals::ForceKeyboardInput = false;
    GameManager::ResetStatics();
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

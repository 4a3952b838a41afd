/*
 * Plays a level without a person at the keys: made-up key events steer the hero while every frame
 * advances the game by a sixtieth of a second. Start loads the level and plays 120 frames before
 * it returns, so later calls to Frame measure a game already under way. Each Frame feeds the keys
 * first and ticks afterwards, so the tick works with that frame's input. The runtime, input and
 * game data are global, so scenarios must not overlap, and Stop clears them for the next one.
 */
#include "LevelFrameScenario.h"

#include <SDL.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "enemies/FlyingPlatform.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {

// Hands the event straight to Input, past SDL's own queue. Only the type, state and scancode are
// filled in; the rest stays zero.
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
    // The limit is 200 units below zero. A missing hero skips the moves, but the keys are still
    // sent.
    if (hero && hero->transform()->position().y < -5.0f * 40) hero->transform()->SetPosition({-2.5f, 0.5f});
    if (hero)
        for (auto& p : platforms)
            if (FlyingPlatform* fp = p.get())
                if (fp->transform()->position().y < hero->transform()->position().y + 8)
                    fp->transform()->SetPosition({fp->transform()->position().x, hero->transform()->position().y + 25});
    // Opens the new input frame before the key events, so they count towards this frame.
    engine::Input::NewFrame();
    int phase = frame % 240;
    if (phase == 0) {
        Key(SDL_SCANCODE_LEFT, false);
        Key(SDL_SCANCODE_RIGHT, true);
    } else if (phase == 120) {
        // The old direction is released before the new one is pressed, so both are never held
        // together.
        Key(SDL_SCANCODE_RIGHT, false);
        Key(SDL_SCANCODE_LEFT, true);
    }
    // Space goes down at frames 45, 135, 225 and so on, and is held for five frames each time.
    if (frame % 90 == 45) Key(SDL_SCANCODE_SPACE, true);
    if (frame % 90 == 50) Key(SDL_SCANCODE_SPACE, false);
}

}  // namespace

// Returns an empty string on success, otherwise the reason for the failure.
std::string LevelFrameScenario::Start(int floors) {
    engine::Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / "nabber-bench-level";
    std::filesystem::create_directories(dir);
    engine::Storage::SetDataFolder(dir.string());
    // Must follow SetDataFolder, so that the preferences are reloaded with the temporary folder in
    // place.
    engine::Preferences::Reload();
    auto& rt = engine::Runtime::Get();
    rt.Reset();
    engine::Input::Reset();
    Globals::ForceKeyboardInput = true;
    PauseMenu::isGamePaused = false;
    GameData& gd = GameManager::EnsureGameData();
    gd.settingsInfo->showTutorial = false;
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, kLevel);
    // Set after PrepareNewLevel, so the requested height has the last word, and before the scene
    // loads.
    gd.levelInfo->set_totalFloors(floors);
    if (!rt.LoadSceneNow("LevelScene")) return "the level scene did not load";
    hero_ = engine::Ref<engine::GameObject>(engine::GameObject::FindWithTag("Player"));
    if (engine::GameObject* hero = hero_.get())
        if (auto* pc = hero->GetComponent<PlayerController>()) pc->dieOnFalling = false;
    platforms_.clear();
    frame_ = 0;
    // platforms_ is still empty here, so no platform is lifted during the warm-up. It leaves
    // frame_ at 120, so the first measured frame turns the hero left.
    for (int i = 0; i < 120; ++i) Frame();
    for (FlyingPlatform* fp : rt.FindObjectsOfType<FlyingPlatform>(true)) platforms_.emplace_back(fp);
    return {};
}

void LevelFrameScenario::Frame() {
    SteerHero(frame_++, hero_.get(), platforms_);
    engine::Runtime::Get().Tick(1.0f / 60);
}

void LevelFrameScenario::Stop() {
    engine::Runtime::Get().Reset();
    engine::Input::Reset();
    // Undoes what Start switched on, as this flag is global and the resets above are not given it.
    Globals::ForceKeyboardInput = false;
    GameManager::ResetStatics();
    hero_ = {};
    platforms_.clear();
}

bool LevelFrameScenario::InLevel() const { return engine::Runtime::Get().activeSceneName() == "LevelScene"; }

int LevelFrameScenario::floors() const { return GameManager::EnsureGameData().levelInfo->totalFloors(); }

int LevelFrameScenario::heroFloor() const { return GameManager::EnsureGameData().levelInfo->floorCountIndex; }

size_t LevelFrameScenario::objects() const { return engine::Runtime::Get().objectCount(); }

/*
 * Sets up one level and drives the hero through it. Awake settles the level number, fills the
 * shared LevelInfo and finds the controller; Start then builds the floors and places the hero,
 * which needs both. From then on Update reads the input once per running frame and hands it to
 * PlayerController::Run, with speed and colour taken from LevelInfo. A single summary line is
 * logged when the application quits or the component is destroyed, whichever comes first.
 */
#include "player/LevelPlayground.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelGen.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"

namespace {
const engine::Vec2 kStart{-2.5f, 0};
constexpr int kStarFloorsToSkip = 5;
}  // namespace

void LevelPlayground::Awake() {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    // A floor count of 0 means no level has been prepared yet. An explicit --level also prepares
    // one anew, even if the record is already filled; without the option the levelNumber field
    // serves as the default.
    if (engine::CommandLine::Has("--level") || info.totalFloors() == 0) {
        levelNumber = engine::CommandLine::IntValue("--level", levelNumber);
        // Started straight from --level N, without the menus: the settings record
        // is a fresh one in memory (never saved), so skip its first-run tutorial.
        if (!engine::Runtime::Get().FindObjectOfType<GameManager>() && gd.settingsInfo)
            gd.settingsInfo->showTutorial = levelNumber == 0;
        info.PrepareNewLevel(gd.buildingNumber, levelNumber);
    } else {
        levelNumber = gd.levelNumber;  // the menus prepared it already
    }
    info.starFloorsToSkipTop = kStarFloorsToSkip;
    info.starFloorsToSkipBottom = kStarFloorsToSkip;
    levelLight_ = gameObject()->GetComponentInChildren<engine::Light2D>();
    info.levelLight = levelLight_;
    if (auto* p = player.get()) controller_ = p->GetComponent<PlayerController>();
    // The player reference set on the component goes first; the tag search is only the fallback
    // when it is empty or has no controller.
    if (!controller_)
        if (auto* p = engine::GameObject::FindWithTag("Player")) controller_ = p->GetComponent<PlayerController>();
    info.playerController = controller_;

    // Without a settings record the hero gets the JumpOnBoth group. Comparing all three groups
    // with one value leaves at most one active.
    ControlsType layout = gd.settingsInfo ? gd.settingsInfo->controlsType : ControlsType::JumpOnBoth;
    if (auto* g = jumpOnRightObject.get()) g->SetActive(layout == ControlsType::JumpOnRight);
    if (auto* g = jumpOnLeftObject.get()) g->SetActive(layout == ControlsType::JumpOnLeft);
    if (auto* g = jumpOnBothObject.get()) g->SetActive(layout == ControlsType::JumpOnBoth);
    inputManager_ = std::make_unique<InputManager>();
    // With --frames given this stays false, so the end of the script does not stop the run.
    quitWhenScriptEnds_ = engine::CommandLine::Has("--headless") && engine::CommandLine::Has("--input") &&
                          !engine::CommandLine::Has("--frames");
}

void LevelPlayground::Start() {
    if (!controller_) {
        engine::Log::Error("LevelPlayground: no PlayerController on the object tagged \"Player\"");
        return;
    }
    // Looked up before GenerateLevel, which resets this camera.
    if (auto* c = mainCamera.get()) camera_ = c->GetComponent<CameraFollow>();
    // The animation manager is created in PlayerController::Awake, so this must run after it.
    controller_->animationManager->RegisterHeroAnimations();
    GenerateLevel();
    const LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    engine::Log::Info("level " + std::to_string(levelNumber) + " started: " + std::to_string(info.totalFloors()) +
                      " floors, " + (info.litLevel ? "lit" : "dark"));
}

void LevelPlayground::GenerateLevel() {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    if (auto* light = levelLight_.get()) light->SetIntensity(info.litLevel ? 0.8f : 0.25f);
    if (auto* torch = playerLight.get()) torch->SetActive(!info.litLevel);

    LevelParameters params(info.litLevel, info.totalFloors());
    // One more of both potions per full 20 floors above the default count: 65 floors over it give
    // 65 / 20 = 3. Shorter buildings give 0, not a negative count.
    const int extra = std::max(0, info.totalFloors() - gd.defaultStartingFloorCount) / 20;
    // At least one of each item even at difficulty value 0; 2 when there are no settings. With
    // difficulty 3 and extra 3 the level asks for 6 of both potions but 3 clocks and 3 EMPs.
    const int base = std::max(1, gd.settingsInfo ? int(gd.settingsInfo->difficultyLevel) : 2);
    params.genCount[ToInt(CollectibleTypes::InvisPotion)] = base + extra;
    params.genCount[ToInt(CollectibleTypes::AdrenalinePotion)] = base + extra;
    params.genCount[ToInt(CollectibleTypes::Clock)] = base;
    params.genCount[ToInt(CollectibleTypes::EMP)] = base;
    LevelGen gen;
    gen.GenerateFloors(params);

    if (auto* cam = camera_.get()) cam->ResetCamera();
    controller_->transform()->SetPosition(kStart);
}

void LevelPlayground::Update() {
    if (!controller_) return;
    LevelInfo& level = *GameManager::EnsureGameData().levelInfo;
    // Counted before the return below, so the raw time also runs while the speed multiplier has
    // stopped the hero.
    level.levelTimeRaw += engine::Time::deltaTime;
    // A stopped hero reads no input and adds nothing to heroFrames_, so a replayed script waits
    // with him instead of running ahead.
    if (level.movementSpeedMultiplier <= 0) return;
    inputManager_->GetCurrentInputs();
    auto& md = controller_->movementData;
    // Computed from the default speed and not from the last runSpeed, so a multiplier of 0.5 gives
    // 10 * 0.5 = 5 in each frame instead of halving again and again.
    md.runSpeed = md.defaultRunSpeed * level.movementSpeedMultiplier;
    if (auto* s = controller_->spriteRenderer.get()) s->SetColor(level.playerColor);
    controller_->Run(inputManager_->inputValues);
    ++heroFrames_;
    // A headless replay without --frames ends with its script.
    if (quitWhenScriptEnds_ && inputManager_->source().finished()) engine::Runtime::Get().RequestQuit();
}

void LevelPlayground::OnApplicationQuit() { Report(); }
void LevelPlayground::OnDestroy() { Report(); }

void LevelPlayground::Report() {
    // Both quitting and destruction lead here; the flag keeps the line from being logged twice. If
    // the controller is already gone there is no position to report.
    if (!controller_ || reported_) return;
    reported_ = true;
    const LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    auto p = controller_->transform()->position();
    char line[200];
    std::snprintf(line, sizeof line, "hero at (%.2f, %.2f) after %d frames: floor counter %d of %d floors, %s", p.x,
                  p.y, heroFrames_, info.floorCountIndex, info.totalFloors(),
                  engine::EnumName(controller_->movementData.movementState).c_str());
    engine::Log::Info(line);
}

// The strings are the names the fields are registered under; renaming a member leaves them as they
// are.
NABBER_COMPONENT(LevelPlayground, "LevelPlayground") {
    t.Field("player", &LevelPlayground::player)
        .Field("mainCamera", &LevelPlayground::mainCamera)
        .Field("playerLight", &LevelPlayground::playerLight)
        .Field("levelNumber", &LevelPlayground::levelNumber)
        .Field("jumpOnRightObject", &LevelPlayground::jumpOnRightObject)
        .Field("jumpOnLeftObject", &LevelPlayground::jumpOnLeftObject)
        .Field("jumpOnBothObject", &LevelPlayground::jumpOnBothObject);
}

#include "player/LevelPlayground.h"

#include "player/CameraFollow.h"
#include "player/PlayerController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"

namespace {
constexpr float kFloorHeight = 5;
const engine::Vec2 kStart{-2.5f, 0};
}  // namespace

void LevelPlayground::Awake() {
    levelNumber = engine::CommandLine::IntValue("--level", levelNumber);
    GameData& gd = GameManager::EnsureGameData();
    // Started straight from --level N, without the menus: the settings record
    // is a fresh one in memory (never saved), so skip its first-run tutorial.
    if (!engine::Runtime::Get().FindObjectOfType<GameManager>() && gd.settingsInfo)
        gd.settingsInfo->showTutorial = levelNumber == 0;
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, levelNumber);
    ControlsType layout = gd.settingsInfo ? gd.settingsInfo->controlsType : ControlsType::JumpOnBoth;
    if (auto* g = jumpOnRightObject.get()) g->SetActive(layout == ControlsType::JumpOnRight);
    if (auto* g = jumpOnLeftObject.get()) g->SetActive(layout == ControlsType::JumpOnLeft);
    if (auto* g = jumpOnBothObject.get()) g->SetActive(layout == ControlsType::JumpOnBoth);
    inputManager_ = std::make_unique<InputManager>();
    quitWhenScriptEnds_ = engine::CommandLine::Has("--headless") && engine::CommandLine::Has("--input") &&
                          !engine::CommandLine::Has("--frames");
}

void LevelPlayground::Start() {
    if (auto* p = player.get()) controller_ = p->GetComponent<PlayerController>();
    if (!controller_) {
        if (auto* p = engine::GameObject::FindWithTag("Player")) controller_ = p->GetComponent<PlayerController>();
    }
    if (!controller_) {
        engine::Log::Error("LevelPlayground: no PlayerController on the object tagged \"Player\"");
        return;
    }
    if (auto* c = mainCamera.get()) camera_ = c->GetComponent<CameraFollow>();
    GameManager::EnsureGameData().levelInfo->playerController = controller_;
    controller_->animationManager->RegisterHeroAnimations();
    BuildLevel();
    controller_->transform()->SetPosition(kStart);
    if (camera_) camera_->ResetCamera();
    engine::Log::Info("level " + std::to_string(levelNumber) + " started, " +
                      std::to_string(GameManager::EnsureGameData().levelInfo->totalFloors()) + " floors");
}

void LevelPlayground::BuildLevel() {
    // Before the building generator is here: a small hand-made tower.
    if (!engine::Resources::Instantiate("Hero/TestTower"))
        engine::Log::Warning("LevelPlayground: no test tower (assets/hero/TestTower.json)");
}

void LevelPlayground::Update() {
    if (!controller_) return;
    LevelInfo& level = *GameManager::EnsureGameData().levelInfo;
    level.levelTimeRaw += engine::Time::deltaTime;
    if (level.movementSpeedMultiplier <= 0) return;
    inputManager_->GetCurrentInputs();
    auto& md = controller_->movementData;
    md.runSpeed = md.defaultRunSpeed * level.movementSpeedMultiplier;
    controller_->Run(inputManager_->inputValues);
    // A headless replay without --frames ends with its script.
    if (quitWhenScriptEnds_ && inputManager_->source().finished()) engine::Runtime::Get().RequestQuit();
}

int LevelPlayground::floorsDown() const {
    if (!controller_) return 0;
    float y = controller_->transform()->position().y;
    return y >= 0 ? 0 : int(std::floor(-y / kFloorHeight + 0.5f));
}

void LevelPlayground::OnApplicationQuit() { Report(); }
void LevelPlayground::OnDestroy() { Report(); }

void LevelPlayground::Report() {
    if (!controller_ || reported_) return;
    reported_ = true;
    auto p = controller_->transform()->position();
    char line[160];
    std::snprintf(line, sizeof line, "hero at (%.2f, %.2f), %d floors down, movement state %d", p.x, p.y,
                  floorsDown(), int(controller_->movementData.movementState));
    engine::Log::Info(line);
}

NABBER_COMPONENT(LevelPlayground, "LevelPlayground") {
    t.Field("player", &LevelPlayground::player)
        .Field("mainCamera", &LevelPlayground::mainCamera)
        .Field("levelNumber", &LevelPlayground::levelNumber)
        .Field("jumpOnRightObject", &LevelPlayground::jumpOnRightObject)
        .Field("jumpOnLeftObject", &LevelPlayground::jumpOnLeftObject)
        .Field("jumpOnBothObject", &LevelPlayground::jumpOnBothObject);
}

#include "level/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Window.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "foundation/WorldClock.h"
#include "items/EffectManager.h"
#include "items/UI_InventorySlot.h"
#include "level/BuildingScene.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "level/LevelParameters.h"
#include "player/CameraFollow.h"
#include "player/OnScreenControls.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {
const engine::Vec2 kHeroStart{-2.5f, 0};
// The afraid hero jumps when a draw falls under the 32-bit float 0.15.
const double kAfraidJumpChance = static_cast<double>(0.15f);
}  // namespace

void LevelManager::Awake() {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    // Every way in prepares the level first; a scene opened by hand
    // (--scene LevelScene) gets the current level rather than no building.
    if (!info.rnd) {
        engine::Log::Warning("LevelScene opened without a prepared level; preparing level " +
                             std::to_string(gd.levelNumber));
        StartLevel(gd.levelNumber, LevelStartMode::Restart, LevelDoor::None);
    }
    info.starFloorsToSkipTop = StarFloorsToSkipTop;
    info.starFloorsToSkipBottom = StarFloorsToSkipBottom;
    const bool tutorial = gd.settingsInfo && gd.settingsInfo->showTutorial;
    if (auto* text = CurrentLevel.get()) text->SetText(tutorial ? "TUTORIAL" : "LEVEL " + gd.FullLevelNumber());
    info.levelLight = gameObject()->GetComponentInChildren<engine::Light2D>();
    if (auto* hero = engine::GameObject::FindWithTag("Player")) controller_ = hero->GetComponent<PlayerController>();
    info.playerController = controller_;
    effects_ = gameObject()->GetComponent<EffectManager>();
    info.effectManager = effects_;
    MsgBus::MessageBus::Instance().Subscribe<MSG_GameOver>(this, &LevelManager::HandleGameOver);
    subscribed_ = true;
    SetupControlButtons(gd.settingsInfo ? gd.settingsInfo->controlsType : ControlsType::JumpOnBoth);
    inputManager = std::make_unique<InputManager>();
    live_ = this;
}

bool LevelManager::HeroCanAct() {
    const LevelManager* level = live_.get();
    return level && !level->gameOver_ && !PauseMenu::isGamePaused && !WorldClock::Held();
}

void LevelManager::SetupControlButtons(ControlsType controlsType) {
    if (auto* g = jumpOnRightObject.get()) g->SetActive(controlsType == ControlsType::JumpOnRight);
    if (auto* g = jumpOnLeftObject.get()) g->SetActive(controlsType == ControlsType::JumpOnLeft);
    if (auto* g = jumpOnBothObject.get()) g->SetActive(controlsType == ControlsType::JumpOnBoth);
}

void LevelManager::Start() {
    GameData& gd = GameManager::EnsureGameData();
    const bool tutorial = gd.settingsInfo && gd.settingsInfo->showTutorial;
    if (auto* image = lootImage.get()) {
        // Without a picture the slot stays hidden rather than a white square.
        engine::SpritePtr picture = gd.LootPicture(tutorial ? 1 : gd.levelNumber);
        if (picture) image->SetSprite(picture);
        image->gameObject()->SetActive(picture != nullptr);
    }
    if (!controller_) {
        engine::Log::Error("LevelManager: no PlayerController on the object tagged \"Player\"");
    } else {
        controller_->animationManager->RegisterHeroAnimations();
    }
    GenerateLevel();
    MsgBus::MessageBus::Instance().Publish(MSG_InventoryUpdate());
    if (auto* music = GameManager::musicManager.get()) music->PlayMusicClip(MusicType::Level);
    const LevelInfo& info = *gd.levelInfo;
    if (!info.litLevel)
        if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::Thunderstorm);
    engine::Log::Info((tutorial ? std::string("tutorial") : "level " + gd.FullLevelNumber()) + " started: " +
                      std::to_string(info.totalFloors()) + " floors, " + (info.litLevel ? "lit" : "dark"));
}

void LevelManager::GenerateLevel() {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    engine::Light2D* light = info.levelLight.get();
    if (light) light->SetIntensity(info.litLevel ? 0.8f : 0.25f);
    // Lit levels have no lightning; its component is looked up by name, as
    // the level light's object may or may not carry one.
    if (light && info.litLevel)
        for (auto& c : light->gameObject()->components())
            if (c->typeName() == "LightningFlash") c->SetEnabled(false);
    if (auto* torch = playerLight.get()) torch->SetActive(!info.litLevel);

    // The item budget of the rules, the one --check-floors plans with.
    LevelParameters levelParameters = level::CurrentLevelParameters();
    levelGen_.GenerateFloors(levelParameters);

    engine::GameObject* cam = mainCamera.get();
    if (!cam) cam = engine::GameObject::FindWithTag("MainCamera");
    if (cam)
        if (auto* follow = cam->GetComponent<CameraFollow>()) follow->ResetCamera();
    if (auto* pc = controller_.get()) pc->transform()->SetPosition(kHeroStart);
}

void LevelManager::Update() {
    LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    info.levelTimeRaw += engine::Time::deltaTime;
    if (auto* touch = GetComponent<OnScreenControls>()) touch->Refresh();
    // The source moves on every frame, paused or not, so a script can resume.
    inputManager->BeginFrame();
    const InputSource& keys = inputManager->source();
    if (keys.KeyReleased(HeroKey::Escape)) {
        // The menus close a window on Escape's press; its release is not a
        // pause too. One the menus did not see (a tap within one frame, a
        // script's) closes the top window first.
        if (escapeTakenByMenu_)
            escapeTakenByMenu_ = false;
        else if (engine::UIPanel* window = engine::UINavigation::TopPanel())
            window->Cancel();
        else
            PauseMenu::PauseOrUnpause(!PauseMenu::isGamePaused);
    }
    ShowPausePanel();
    // R restarts from the pause panel, like its restart button.
    if (PauseMenu::isGamePaused && inputManager->source().KeyReleased(HeroKey::R)) {
        RestartLevel();
        return;
    }
    // Items work while the hero is stunned too; the slot itself refuses
    // while he cannot act (paused, held by a window, caught).
    UI_InventorySlot::PressHotKeys(inputManager->source());
    EffectManager* effects = effects_.get();
    // Once caught he stays caught: a potion running out or a spout let go
    // puts the speed factor back, but not the run.
    if (PauseMenu::isGamePaused || gameOver_ || (effects && effects->FindEffect(EffectType::Stunned)) ||
        info.movementSpeedMultiplier <= 0)
        return;
    PlayerController* pc = controller_.get();
    if (!pc) return;
    inputManager->GetCurrentInputs();
    if (effects && effects->FindEffect(EffectType::Afraid) && info.rnd) {
        InputValues& in = inputManager->inputValues;
        in.jumpInput = info.rnd->NextDouble() < kAfraidJumpChance;
        in.leftInput = info.rnd->NextDouble() < 0.5;
        in.rightInput = info.rnd->NextDouble() < 0.5 ? !in.leftInput : false;
    }
    auto& md = pc->movementData;
    md.runSpeed = md.defaultRunSpeed * info.movementSpeedMultiplier;
    if (auto* sprite = pc->spriteRenderer.get()) sprite->SetColor(info.playerColor);
    pc->Run(inputManager->inputValues);
    ++heroFrames_;
}

// The menus read their keys after this component's Update.
void LevelManager::LateUpdate() {
    if (engine::UINavigation::cancelledThisFrame() && inputManager && inputManager->source().KeyHeld(HeroKey::Escape))
        escapeTakenByMenu_ = true;
    // The panel's buttons and the pause button are pressed after Update: the
    // panel follows them in the same frame, not the next.
    ShowPausePanel();
}

void LevelManager::ShowPausePanel() {
    if (auto* panel = pauseMenuObject.get()) {
        panel->SetActive(PauseMenu::isGamePaused);
        if (PauseMenu::isGamePaused) panel->transform()->SetAsLastSibling();
    }
}

void LevelManager::HandleGameOver(const MSG_GameOver&) {
    LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    if (auto* pc = controller_.get()) {
        pc->movementData.runSpeed = 0;
        pc->animationManager->PlayAnimation(MovementState::IDLE);
    }
    info.movementSpeedMultiplier = 0;
    gameOver_ = true;
}

void LevelManager::RestartLevel() {
    GameData& gd = GameManager::EnsureGameData();
    Report();  // before the counters are reset
    engine::Log::Info("restarting level " + gd.FullLevelNumber());
    StartLevel(gd.levelNumber, LevelStartMode::Restart, LevelDoor::Level);
}

void LevelManager::OnDestroy() {
    // Whatever held the clock in this level (a pause during the siren, a
    // running time machine, a hint) ends with it.
    PauseMenu::isGamePaused = false;
    WorldClock::Reset();
    if (live_.get() == this) live_ = engine::Ref<LevelManager>();
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_GameOver>(this, &LevelManager::HandleGameOver);
    subscribed_ = false;
    Report();
    GameData& gd = GameManager::EnsureGameData();
    if (gd.settingsInfo) gd.settingsInfo->UpdateInventoryIfNeeded();
}

void LevelManager::OnApplicationQuit() { Report(); }

// Where the hero ended, for replays and bug reports.
void LevelManager::Report() {
    PlayerController* pc = controller_.get();
    if (!pc || reported_) return;
    reported_ = true;
    const LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    auto p = pc->transform()->position();
    char line[200];
    std::snprintf(line, sizeof line, "hero at (%.2f, %.2f) after %d frames: floor counter %d of %d floors, %s", p.x,
                  p.y, heroFrames_, info.floorCountIndex, info.totalFloors(),
                  engine::EnumName(pc->movementData.movementState).c_str());
    engine::Log::Info(line);
}

NABBER_COMPONENT(LevelManager, "LevelManager") {
    t.Field("playerLight", &LevelManager::playerLight)
        .Field("pauseMenuObject", &LevelManager::pauseMenuObject)
        .Field("StarFloorsToSkipTop", &LevelManager::StarFloorsToSkipTop)
        .Field("StarFloorsToSkipBottom", &LevelManager::StarFloorsToSkipBottom)
        .Field("CurrentLevel", &LevelManager::CurrentLevel)
        .Field("lootImage", &LevelManager::lootImage)
        .Field("jumpOnRightObject", &LevelManager::jumpOnRightObject)
        .Field("jumpOnLeftObject", &LevelManager::jumpOnLeftObject)
        .Field("jumpOnBothObject", &LevelManager::jumpOnBothObject)
        .Field("mainCamera", &LevelManager::mainCamera)
        .Action("RestartLevel", &LevelManager::RestartLevel);
}

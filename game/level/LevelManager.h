#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Enumerations.h"
#include "level/LevelGen.h"
#include "level/LevelRules.h"
#include "player/InputManager.h"

struct MSG_GameOver;
class PlayerController;
class EffectManager;
namespace engine {
class GameObject;
class Image;
class Light2D;
class Text;
}  // namespace engine

// The level's controller in "LevelScene": wires the level to the shared state
// when created, builds the building on its first frame, and every frame runs
// the hero unless the game is paused or over, he is stunned or his speed factor is 0.
class LevelManager : public engine::Component {
public:
    // The light the hero carries, on only in dark levels.
    engine::Ref<engine::GameObject> playerLight;
    std::unique_ptr<InputManager> inputManager;
    engine::Ref<engine::GameObject> pauseMenuObject;
    int32_t StarFloorsToSkipTop = level::kLevelRules.starFloorsToSkipTop;
    int32_t StarFloorsToSkipBottom = level::kLevelRules.starFloorsToSkipBottom;
    engine::Ref<engine::Text> CurrentLevel;
    engine::Ref<engine::Image> lootImage;
    engine::Ref<engine::GameObject> jumpOnRightObject, jumpOnLeftObject, jumpOnBothObject;
    // The level's camera (its CameraFollow is reset after the building stands).
    engine::Ref<engine::GameObject> mainCamera;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void HandleGameOver(const MSG_GameOver& message);
    // Builds the building again from the same seed, unpaused.
    void RestartLevel();
    void GenerateLevel();

    // A level runs, not paused, not held by a window, its hero not caught:
    // only then do the item slots act.
    static bool HeroCanAct();
    // The building as it was generated: its plan, which the objects follow.
    const LevelGen& levelGen() const { return levelGen_; }

    // Frames the hero has been run so far.
    int heroFrames() const { return heroFrames_; }

private:
    void SetupControlButtons(ControlsType controlsType);
    void Report();
    // Shown exactly while the game is paused.
    void ShowPausePanel();
    LevelGen levelGen_;
    engine::Ref<PlayerController> controller_;
    engine::Ref<EffectManager> effects_;
    int heroFrames_ = 0;
    bool subscribed_ = false;
    bool reported_ = false;
    bool gameOver_ = false;
    // The level scene's controller while one runs.
    static inline engine::Ref<LevelManager> live_;
    // Escape closed a window: its coming release is the menu's.
    bool escapeTakenByMenu_ = false;
};

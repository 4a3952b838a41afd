#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "player/InputManager.h"

class PlayerController;
class CameraFollow;
namespace engine { class Light2D; }

// TEMPORARY wiring of "LevelScene" until the level controller lands: prepares
// level N (--level N), builds the building, puts the hero on the top floor,
// runs his input and controller every frame. The level controller replaces it.
class LevelPlayground : public engine::Component {
public:
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> mainCamera;
    // The light carried by the hero: on only in dark levels.
    engine::Ref<engine::GameObject> playerLight;
    int levelNumber = 1;
    // The three on-screen control groups; the one of the player's layout is shown.
    engine::Ref<engine::GameObject> jumpOnRightObject, jumpOnLeftObject, jumpOnBothObject;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    InputManager* inputManager() const { return inputManager_.get(); }
    PlayerController* playerController() const { return controller_.get(); }
    // Frames the hero has been run so far.
    int heroFrames() const { return heroFrames_; }

private:
    void GenerateLevel();
    void Report();
    bool reported_ = false;
    int heroFrames_ = 0;
    std::unique_ptr<InputManager> inputManager_;
    engine::Ref<PlayerController> controller_;
    engine::Ref<CameraFollow> camera_;
    engine::Ref<engine::Light2D> levelLight_;
    bool quitWhenScriptEnds_ = false;
};

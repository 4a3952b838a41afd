#pragma once
#include "enemies/aEnemy.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

struct MSG_Emp;
struct MSG_TimerState;
namespace engine { class GameObject; }

// The pursuer: waits above the roof until the loot is taken, then after its
// delay sinks through the building at the level's speed and ends the game
// when it reaches the hero. An EMP holds it where it is, its thrusters off;
// on dark levels it lights three spotlights when it starts to move.
class FlyingPlatform : public aEnemy {
public:
    engine::Ref<engine::GameObject> spotLight1, spotLight2, spotLight3;
    float startDelay = 3;    // seconds of game time
    float descendSpeed = 2;  // units per second of game time; the level's from the first frame
    bool descending = false;
    bool frozen = false;
    engine::SpritePtr stillSprite;  // shown while an EMP holds it
    engine::Color frozenColor = engine::Color::White();  // its tint meanwhile

    // The level's speed for a template speed, difficulty level and level number.
    static float LevelSpeed(float templateSpeed, float difficultyLevel, int levelNumber, float increasePerLevel);

    void StartStopDescend(const MSG_TimerState& timeState);
    void HandleEmp(const MSG_Emp& emp);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnDestroy() override;

private:
    void SetSpotlights(bool on);
    void ShowThrusters(bool on);
    bool subscribed_ = false;
    bool spotsBeforeEmp_ = false;
    engine::Color colorBeforeEmp_ = engine::Color::White();
    // Platforms stand side by side: the hero under a seam touches two, and
    // the game ends once.
    static inline bool heroCaught_ = false;
};

/*
 * Moves a platform down onto the hero and ends the game when it touches him. Start turns the
 * template speed into the level's speed, a timer message sets it going, and Update first runs down
 * the delay and then sinks it frame by frame. An EMP message stops both delay and descent and
 * swaps the picture until a second message ends it. The flag for the caught hero is shared by the
 * platforms, so one catch publishes one game over.
 */
#include "enemies/FlyingPlatform.h"

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/EnemyContact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"

// Level 1 adds no rise, as the factor is levelNumber - 1. With s = 2, d = 2 and i = 0.5, level 1
// gives 4, level 5 gives 6, and from level 7 on the cap of 7 holds.
float FlyingPlatform::LevelSpeed(float s, float d, int levelNumber, float i) {
    // The rise per level stops 3 units above the base.
    return std::min(s + 3 + d, s + d + i * static_cast<float>(levelNumber - 1));
}

void FlyingPlatform::Awake() {
    aEnemy::Awake();
    descending = false;
    SetSpotlights(false);
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Subscribe<MSG_TimerState>(this, &FlyingPlatform::StartStopDescend);
    bus.Subscribe<MSG_Emp>(this, &FlyingPlatform::HandleEmp);
    // Lets OnDestroy skip the unsubscribing for a platform whose Awake never ran.
    subscribed_ = true;
}

void FlyingPlatform::OnDestroy() {
    if (!subscribed_) return;
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Unsubscribe<MSG_TimerState>(this, &FlyingPlatform::StartStopDescend);
    bus.Unsubscribe<MSG_Emp>(this, &FlyingPlatform::HandleEmp);
    subscribed_ = false;
}

void FlyingPlatform::SetSpotlights(bool on) {
    for (auto* ref : {&spotLight1, &spotLight2, &spotLight3})
        if (auto* go = ref->get()) go->SetActive(on);
}

void FlyingPlatform::Start() {
    GameData& gd = GameManager::EnsureGameData();
    // The flag is static and outlives a level, so it has to be cleared here or the next level
    // could not end by a catch.
    heroCaught_ = false;
    const bool lit = gd.levelInfo->litLevel;
    // Which parts belong to this kind of level, the platform itself included;
    // the entities are gathered first, as switching changes what is on.
    std::vector<abaseEntity*> entities = gameObject()->GetComponentsInChildren<abaseEntity>();
    // A part carrying both attributes stays on in either kind of level; one carrying neither is
    // switched off.
    const BaseAttributes kind = lit ? BaseAttributes::Attribute_LitLevelEntity : BaseAttributes::Attribute_DarkLevelEntity;
    for (abaseEntity* e : entities)
        if (e->enabled()) e->gameObject()->SetActive(HasAny(e->baseAttributes, kind));
    const float difficulty = gd.settingsInfo ? gd.settingsInfo->difficultyLevel : 2.0f;
    // Reads the template speed and overwrites it with the result, so it must run once per
    // platform: a second pass would add the difficulty again.
    descendSpeed = LevelSpeed(descendSpeed, difficulty, gd.levelNumber, gd.defaultDifficultyIncrease);
}

void FlyingPlatform::StartStopDescend(const MSG_TimerState& timeState) { descending = timeState.running; }

void FlyingPlatform::HandleEmp(const MSG_Emp& emp) {
    frozen = emp.empActive;
    ShowThrusters(!frozen);
}

// Held by an EMP it shows its still picture, thrusters and lamps off; the
// hover and the spotlights it had come back after.
void FlyingPlatform::ShowThrusters(bool on) {
    if (!on) {
        // The first lamp speaks for all three, since SetSpotlights switches them together.
        spotsBeforeEmp_ = spotLight1 && spotLight1->activeSelf();
        SetSpotlights(false);
    } else if (spotsBeforeEmp_) {
        SetSpotlights(true);
        spotsBeforeEmp_ = false;
    }
    auto* anim = gameObject()->GetComponent<engine::AnimationPlayer>();
    auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
    // The player is stopped before the still picture is set, so that its frames do not replace it.
    if (anim) anim->SetEnabled(on);
    if (on) {
        // A copy: Restart clears the state it is given by reference.
        const std::string state = anim ? anim->currentState() : std::string();
        if (!state.empty()) anim->Restart(state);
        if (sprite) sprite->color = colorBeforeEmp_;
    } else if (sprite) {
        if (stillSprite) sprite->SetSprite(stillSprite);
        // The colour has to be saved before the tint overwrites it; the branch above puts it back.
        colorBeforeEmp_ = sprite->color;
        sprite->color = frozenColor;
    }
}

void FlyingPlatform::Update() {
    if (!descending || frozen) return;
    const float dt = engine::Time::deltaTime;  // game time: the time machine slows it too
    // The frame that ends the delay does not move the platform: with 0.01 left and dt 0.016 the
    // delay is set to 0, the lamps come on in a dark level, and sinking starts a frame later.
    if (startDelay > 0) {
        startDelay -= dt;
        if (startDelay < 0) {
            startDelay = 0;
            if (!GameManager::EnsureGameData().levelInfo->litLevel) SetSpotlights(true);
        }
        return;
    }
    transform()->Translate({0, -descendSpeed * dt});
}

void FlyingPlatform::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!enemies::IsHero(other)) return;
    // Comes before the shared check, so a second platform touching the hero stops too, though it
    // publishes nothing.
    descending = false;
    if (heroCaught_) return;
    heroCaught_ = true;
    engine::Log::Info("the hero is caught by a flying platform");
    MsgBus::MessageBus::Instance().Publish(MSG_GameOver());
}

NABBER_COMPONENT(FlyingPlatform, "FlyingPlatform") {
    t.Base("aEnemy")
        .Field("spotLight1", &FlyingPlatform::spotLight1)
        .Field("spotLight2", &FlyingPlatform::spotLight2)
        .Field("spotLight3", &FlyingPlatform::spotLight3)
        .Field("startDelay", &FlyingPlatform::startDelay)
        .Field("descendSpeed", &FlyingPlatform::descendSpeed)
        .Field("descending", &FlyingPlatform::descending)
        .Field("frozen", &FlyingPlatform::frozen)
        .Field("stillSprite", &FlyingPlatform::stillSprite)
        .Field("frozenColor", &FlyingPlatform::frozenColor);
}

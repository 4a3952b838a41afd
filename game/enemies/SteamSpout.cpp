/*
 * Alternates between idle frames, each with a random chance to start a puff, and a puff that is
 * counted down in real time. Visibility carries the state from Update to the contact handlers,
 * which slow and tint the hero through the shared level state.
 */
#include "enemies/SteamSpout.h"

#include "audio/SoundManager.h"
#include "enemies/EnemyContact.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/AnimationPlayer.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"

void SteamSpout::Start() {
    set_isVisible(false);
    // Kept to be compared in Update: the spout draws only while the level still holds this same
    // generator.
    levelRnd_ = enemies::Level().rnd;
}

void SteamSpout::Update() {
    if (durationTime > 0) {
        // A puff lasts its length in real time, whatever the time machine does.
        const float scale = engine::Time::timeScale == 0 ? 1.0f : engine::Time::timeScale;
        // Dividing by the scale undoes slow motion: at scale 0.5 a deltaTime of 0.01 takes 0.02
        // off the puff. A scale of 0 is replaced by 1 to avoid dividing by zero.
        durationTime -= engine::Time::deltaTime / scale;
        if (durationTime < 0) {
            durationTime = 0;
            set_isVisible(false);
        }
        return;
    }
    LevelInfo& level = enemies::Level();
    if (!level.rnd || levelRnd_.lock() != level.rnd) return;
    // One draw on every idle frame: the chance is per frame.
    const float r = static_cast<float>(level.rnd->NextDouble());
    // With the default 0.01, a puff starts on about one idle frame in a hundred.
    if (randomChance >= r) {
        durationTime = spoutLength;
        set_isVisible(true);
        if (auto* a = dynamic_cast<engine::AnimationPlayer*>(animator.get())) a->Restart("Steam");
    }
}

void SteamSpout::OnTriggerStay2D(engine::Collider2D& other) {
    if (!enemies::IsHero(other)) return;
    LevelInfo& level = enemies::Level();
    // Checked on every stay call, because a puff can start or end while the hero stands in the
    // collider without entering or leaving it.
    if (isVisible()) {
        level.movementSpeedMultiplier = 0.5f;
        level.playerColor = engine::Color{0.8f, 0.4f, 0.4f, 1};
        if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::SoapSud);
    } else {
        level.movementSpeedMultiplier = 1;
        level.playerColor = engine::Color{1, 1, 1, 1};
    }
}

void SteamSpout::OnTriggerExit2D(engine::Collider2D& other) {
    if (!enemies::IsHero(other)) return;
    LevelInfo& level = enemies::Level();
    level.movementSpeedMultiplier = 1;
    level.playerColor = engine::Color{1, 1, 1, 1};
}

NABBER_COMPONENT(SteamSpout, "SteamSpout") {
    t.Base("aEnemy")
        .Field("randomChance", &SteamSpout::randomChance)
        .Field("spoutLength", &SteamSpout::spoutLength)
        .Field("durationTime", &SteamSpout::durationTime);
}

/*
 * Turns the game-over message into a timed change of scene. Awake subscribes to the bus, the
 * handler starts the siren, and a delayed call owned by this component loads the fail scene.
 */
#include "ui/GameOverManager.h"

#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"

void GameOverManager::Awake() { MsgBus::MessageBus::Instance().Subscribe<MSG_GameOver>(this, &GameOverManager::HandleGameOver); }

// Takes back the same object and method pair that Awake registered, so the bus keeps no call to a
// destroyed component.
void GameOverManager::OnDestroy() {
    MsgBus::MessageBus::Instance().Unsubscribe<MSG_GameOver>(this, &GameOverManager::HandleGameOver);
}

void GameOverManager::HandleGameOver(const MSG_GameOver&) { GameOver(); }

void GameOverManager::GameOver() {
    SoundManager* sound = GameManager::soundManager.get();
    // Without a sound manager the delay is 0 and the scene change is still scheduled.
    const float seconds = sound ? sound->GetAudioClipLength(AudioType::Siren) : 0.0f;
    if (sound) sound->PlayAudioClip(AudioType::Siren);
    engine::Log::Info("game over: the siren sounds for " + engine::Format::Float(seconds) + " s");
    // Owned by this component: the wait ends unrun if the level goes first.
    engine::Runtime::Get().After(this, seconds, [] { engine::Runtime::Get().LoadScene("FailScene"); }, true);
}

NABBER_COMPONENT(GameOverManager, "GameOverManager") {}

/*
 * The start only plays a sound, if there is a sound manager, and changes nothing in the level that
 * an end would have to undo.
 */
#include "items/Effect_Scared.h"

#include "audio/SoundManager.h"
#include "foundation/GameManager.h"

Effect_Scared::Effect_Scared(float effectTimer, bool isStackable) : aEffect(EffectType::Afraid, effectTimer, isStackable) {}

void Effect_Scared::StartEffect() {
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::Help);
}

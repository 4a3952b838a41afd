/*
 * Announces the outage on the message bus and adjusts the level's light, which may be absent; both
 * methods publish before they touch the light.
 */
#include "items/Effect_Emp.h"

#include "engine/render/Light2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"

Effect_Emp::Effect_Emp(float effectTimer, bool isStackable) : aEffect(EffectType::EMP, effectTimer, isStackable) {}

void Effect_Emp::StartEffect() {
    // The message carries the time known at the start; time stacked on later extends the timer
    // without a second message.
    MsgBus::MessageBus::Instance().Publish(MSG_Emp(true, effectTimer));
    if (auto* light = GameManager::EnsureGameData().levelInfo->levelLight.get()) light->SetIntensity(0.25f);
}

void Effect_Emp::EndEffect() {
    MsgBus::MessageBus::Instance().Publish(MSG_Emp(false, 0));
    LevelInfo& level = *GameManager::EnsureGameData().levelInfo;
    // A dark level keeps its own dim light.
    if (level.litLevel)
        if (auto* light = level.levelLight.get()) light->SetIntensity(0.8f);
}

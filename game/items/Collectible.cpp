/*
 * Turns the hero's contact with a pick-up into level score: the contact is checked, the item
 * counted, its value pop shown and its object destroyed. Item classes such as EMP override the
 * trigger and end in StartEffectAndRemove instead. TakenBy has to be asked before CollectItemInfo,
 * which clears the active flag it tests.
 */
#include "items/Collectible.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/CollectPop.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"

bool Collectible::TakenBy(const engine::Collider2D& other) const { return active && other.CompareTag("Player"); }

void Collectible::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!TakenBy(other)) return;
    CollectItemInfo();
    ShowPop();
    engine::Destroy(gameObject());
}

void Collectible::CollectItemInfo() {
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(collectionSound);
    LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    // A negative kind would become a huge size_t, so the upper bound check alone rejects it too.
    const auto kind = static_cast<size_t>(collectibleType);
    if (kind >= info.collectibleCount.size() || kind >= info.levelScores.size()) {
        // A template kind outside the counters, or no prepared level: nothing to count into.
        engine::Log::Error("Collectible \"" + gameObject()->name() + "\": kind " + std::to_string(kind) +
                           " has no counter in this level");
    } else {
        info.collectibleCount[kind] += 1;
        info.levelScores[kind] += value;
    }
    // Taken once: a second contact before the object goes counts nothing.
    active = false;
    // Carries an adjustment of 0, as the totals are already changed. Handlers run before Publish
    // returns and find the item inactive.
    MsgBus::MessageBus::Instance().Publish(MSG_ScoreUpdate());
}

void Collectible::ShowPop() {
    if (auto* pop = gameObject()->GetComponent<CollectPop>()) pop->Pop(value);
}

// Takes ownership of the effect. Without an effect manager it is destroyed unstarted, yet the item
// still pops and goes.
void Collectible::StartEffectAndRemove(std::unique_ptr<aEffect> effect) {
    if (EffectManager* effects = GameManager::EnsureGameData().levelInfo->effectManager.get())
        effects->QueueEffect(std::move(effect));
    else
        engine::Log::Error("Collectible \"" + gameObject()->name() + "\": no effect queue in this level");
    ShowPop();
    engine::Destroy(gameObject());
}

// A coin, gem, star or pick-up without its value would count for nothing.
NABBER_COMPONENT(Collectible, "Collectible") { t.Base("aItem").Required("value"); }

#pragma once
#include <memory>

#include "items/aItem.h"

class aEffect;

// A coin, gem or star lying in the building, and the base of the item
// pick-ups. Taken by the hero: counted under its collectibleType with its
// value, then gone.
class Collectible : public aItem {
public:
    // Plays the collection sound, counts the item in the current level's
    // counters and score, and announces the new score.
    void CollectItemInfo();

    void OnTriggerEnter2D(engine::Collider2D& other) override;

protected:
    // Whether a contact takes the item: the hero, while the item is active.
    bool TakenBy(const engine::Collider2D& other) const;
    // A short value pop where the item lay, when the template has one.
    void ShowPop();
    // The end of an item pick-up: its effect queued on the level's effect
    // queue, its pop, its object gone.
    void StartEffectAndRemove(std::unique_ptr<aEffect> effect);
};

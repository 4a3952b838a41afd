#pragma once
#include "audio/SoundManager.h"
#include "foundation/abaseEntity.h"

// Base of the things the hero takes or touches on a floor: coins, gems, stars,
// the item pick-ups, the loot, lasers, switches and the floor signs. The
// entity's collectibleType and value say how a taken item is counted.
class aItem : public abaseEntity {
public:
    ~aItem() override = 0;
    // Played when the item is taken; from the template.
    AudioType collectionSound = AudioType::CoinCollect;
};

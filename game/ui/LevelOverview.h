#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class MenuNavigation;

// The overview of the level the menu prepared: the building's floor count and
// the loot to steal; the items ticked here go along when it starts.
class LevelOverview : public engine::Component {
public:
    engine::Ref<engine::Text> totalFloorsText;
    engine::Ref<engine::Image> stolenLootImage;
    engine::Ref<MenuNavigation> menuNavigation;
    // Optional: the loot's name and "LEVEL 1-7".
    engine::Ref<engine::Text> lootNameText;
    engine::Ref<engine::Text> levelNameText;

    void Awake() override;
    void Close();
    void Play();
};

#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Enumerations.h"

// Base of everything a level is built from: floors, guards, hazards, pick-ups
// and signs. Carries the level range and lighting by which the builder
// decides whether the thing appears, its kind, and switches for showing it
// and for its collision area.
class abaseEntity : public engine::Component {
public:
    // Set per template.
    BaseAttributes baseAttributes = BaseAttributes::Attribute_LitLevelEntity;  // editor: flag set
    int32_t minLevel = 0;
    int32_t maxLevel = 1000;
    GameEntities gameEntity = GameEntities::None;
    CollectibleTypes collectibleType = CollectibleTypes::None;
    int32_t value = 0;
    // Found on the object when the component is created; each may be absent.
    // They are held by their registered types ("SpriteRenderer",
    // "BoxCollider2D", "AnimationPlayer", "WaypointManager").
    engine::Ref<engine::Component> spriteRenderer;
    engine::Ref<engine::Component> boxCollider2D;
    engine::Ref<engine::Component> animator;
    engine::Ref<engine::Component> wayPointManager;
    // The entity reacts to the hero.
    bool active = true;

    bool isVisible() const { return _isVisible; }
    // Shows or hides the sprite, runs or stops the animation, and sets active.
    void set_isVisible(bool value);
    bool colliderActive() const { return _colliderActive; }
    // Switches the box collider.
    void set_colliderActive(bool value);

    // Whether the entity belongs to a level of this number and lighting.
    bool AppearsInLevel(int32_t levelNumber, bool litLevel) const;
    static bool AppearsInLevel(BaseAttributes attributes, int32_t minLevel, int32_t maxLevel, int32_t levelNumber,
                               bool litLevel);

    void Awake() override;
    // Contact handlers; the base versions do nothing.
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // The first component on this object whose registered type is (or
    // derives from) typeName; null when there is none.
    engine::Component* FindComponentOfType(const char* typeName) const;

private:
    bool _isVisible = true;
    bool _colliderActive = true;
};

// A component that points at the entity of its object.
class GameEntity : public engine::Component {
public:
    engine::Ref<abaseEntity> baseEntity;
};

// The other entity families' bases live with them: enemies/aEnemy.h, items/aItem.h.
class aFloor : public abaseEntity {
public:
    ~aFloor() override = 0;
    FloorMask floorID = static_cast<FloorMask>(0);         // the flag of this floor design
    FloorMask floorUpperMask = static_cast<FloorMask>(-1);  // designs allowed directly above; editor: flag set
};

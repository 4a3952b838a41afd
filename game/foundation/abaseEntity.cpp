/*
 * Looks up the sibling components an entity drives, switches them on and off, and answers whether
 * the entity fits a given level. Awake fills the references; the setters work through those that
 * were found and also store the wanted state, so that a switch made before the lookup can be
 * applied again after it. The static level test takes bare attribute values, and the member form
 * feeds it the entity's own fields.
 */
#include "foundation/abaseEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

void abaseEntity::Awake() {
    spriteRenderer = FindComponentOfType("SpriteRenderer");
    boxCollider2D = FindComponentOfType("BoxCollider2D");
    animator = FindComponentOfType("AnimationPlayer");
    wayPointManager = FindComponentOfType("WaypointManager");
    // Data may have switched these off before the parts above were found.
    if (!_isVisible) set_isVisible(false);
    if (!_colliderActive) set_colliderActive(false);
}

engine::Component* abaseEntity::FindComponentOfType(const char* typeName) const {
    if (!gameObject()) return nullptr;
    for (const auto& c : gameObject()->components()) {
        // A destroyed component can still be in the list, so it is passed over rather than handed
        // out.
        if (!c || c->isDestroyed()) continue;
        const engine::TypeInfo* info = c->typeInfo();
        if (info && info->IsA(typeName)) return c.get();
    }
    return nullptr;
}

void abaseEntity::set_isVisible(bool v) {
    _isVisible = v;
    if (auto* r = spriteRenderer.get()) r->SetEnabled(v);
    if (auto* a = animator.get()) a->SetEnabled(v);
    // Showing sets active again too, so an entity deactivated on its own, such as a taken
    // collectible, would react once more.
    active = v;
}

void abaseEntity::set_colliderActive(bool v) {
    _colliderActive = v;
    if (auto* c = boxCollider2D.get()) c->SetEnabled(v);
}

bool abaseEntity::AppearsInLevel(BaseAttributes attributes, int32_t minLevel, int32_t maxLevel, int32_t levelNumber,
                                 bool litLevel) {
    // Both ends belong to the range: with 3 and 5, levels 3, 4 and 5 pass and 6 does not.
    if (levelNumber < minLevel || levelNumber > maxLevel) return false;
    BaseAttributes needed =
        litLevel ? BaseAttributes::Attribute_LitLevelEntity : BaseAttributes::Attribute_DarkLevelEntity;
    // One flag is asked for, so an entity carrying both lighting flags fits lit and dark levels
    // alike.
    return HasAny(attributes, needed);
}

bool abaseEntity::AppearsInLevel(int32_t levelNumber, bool litLevel) const {
    return AppearsInLevel(baseAttributes, minLevel, maxLevel, levelNumber, litLevel);
}

void abaseEntity::OnTriggerEnter2D(engine::Collider2D&) {}
void abaseEntity::OnTriggerStay2D(engine::Collider2D&) {}
void abaseEntity::OnTriggerExit2D(engine::Collider2D&) {}

// Pure virtual, yet it needs a body, because destroying a derived floor calls it.
aFloor::~aFloor() = default;

NABBER_COMPONENT(abaseEntity, "abaseEntity") {
    t.Field("baseAttributes", &abaseEntity::baseAttributes)
        .Field("minLevel", &abaseEntity::minLevel)
        .Field("maxLevel", &abaseEntity::maxLevel)
        .Field("gameEntity", &abaseEntity::gameEntity)
        .Field("collectibleType", &abaseEntity::collectibleType)
        .Field("value", &abaseEntity::value)
        .Field("active", &abaseEntity::active)
        .Property("isVisible", &abaseEntity::set_isVisible)
        .Property("colliderActive", &abaseEntity::set_colliderActive);
}
NABBER_COMPONENT(GameEntity, "GameEntity") { t.Field("baseEntity", &GameEntity::baseEntity); }
NABBER_COMPONENT(aFloor, "aFloor") {
    t.Base("abaseEntity").Field("floorID", &aFloor::floorID).Field("floorUpperMask", &aFloor::floorUpperMask);
}

#pragma once
#include "engine/render/Sprite.h"
#include "items/aItem.h"

struct MSG_Emp;
namespace engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace engine

// A turning laser beam: it stuns the hero once, even an invisible one, and
// is gone. The beam ends at the first slab, wall or board in its way, so it
// never strikes through one. An EMP switches it off until the EMP ends (the
// beam and its emitter show their off pictures); it turns on from the angle
// it had.
class Laser : public aItem {
public:
    float rotationSpeed = 0;  // degrees per second of game time; the sign is the direction
    float stunLength = 1;     // seconds
    bool isStackable = true;
    float beamLength = 2.5f;  // units from the lens when nothing is in the way
    engine::SpritePtr offSprite;         // the beam during an EMP
    engine::SpritePtr emitterOffSprite;  // the emitter (the parent) during an EMP and once spent

    void HandleEmp(const MSG_Emp& emp);
    // How far the beam reaches now, in its own units.
    float reach() const { return reach_; }
    bool off() const { return off_; }

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnDestroy() override;

    // Slabs and walls (Ground) and one-way boards stop a beam.
    static unsigned SolidLayers();

private:
    void FitBeam();
    void ShowOff(bool off);
    engine::SpriteRenderer* EmitterRenderer() const;
    bool subscribed_ = false;
    bool off_ = false;
    float reach_ = -1;
    engine::BoxCollider2D* box_ = nullptr;
    engine::SpriteRenderer* beam_ = nullptr;
    engine::SpritePtr beamOn_, emitterOn_;
};

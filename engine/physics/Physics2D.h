#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Transform;

// A set of layers that data files give by name: ["Ground", "OneWayPlatform"].
struct LayerMaskNames {
    unsigned mask = 0;
};

// Result of a ray cast; converts to false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const;
    Transform* transform() const;
};

// Queries and settings of the collision world. Layer masks have bit n set
// for layer n. The layer names and the layer-collision matrix come from
// physics.json, read on first use.
class Physics2D {
public:
    static constexpr unsigned kAllLayers = 0xFFFFu;

    // Colliders overlapping the axis-aligned area between two corners (any
    // order), filtered by layer. Triggers are included unless asked not to.
    // "First" is the earliest registered of them, so results are repeatable.
    static Collider2D* OverlapArea(Vec2 pointA, Vec2 pointB, unsigned layerMask = kAllLayers,
                                   bool includeTriggers = true);
    static std::vector<Collider2D*> OverlapAreaAll(Vec2 pointA, Vec2 pointB, unsigned layerMask = kAllLayers,
                                                   bool includeTriggers = true);
    // Nearest collider along origin + direction * t for t in [0, distance].
    // Triggers are skipped unless includeTriggers; a collider that contains
    // the origin is not reported (cast from outside what you want to find).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask = kAllLayers,
                                bool includeTriggers = false);

    // The layer-collision matrix (symmetric): whether triggers on these two
    // layers may pair.
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);

    // Reads physics.json again (tests with fixture data). Returns false, with
    // a logged error naming the file and field, when it is missing or bad;
    // the engine's built-in names alone (Default, TransparentFX, Ignore
    // Raycast, Water, UI) and an all-open matrix apply then.
    static bool ReloadSettings();

    // Brings the world's copies of moved colliders up to date (queries do it
    // themselves).
    static void SyncTransforms();
    // One fixed step of trigger pairing and callbacks. The runtime runs it
    // after each step's FixedUpdate; tests and benchmarks may call it.
    static void Step();

    // Number of colliders in the world (diagnostics, tests).
    static int colliderCount();
};

// Collider outlines for a debug overlay; the renderer draws them while
// enabled is set.
struct PhysicsDebug {
    struct Shape {
        std::array<Vec2, 4> corners;  // world space, counter-clockwise
        int layer = 0;
        bool isTrigger = false;
        bool hasRigidbody = false;
    };
    static inline bool enabled = false;
    // Every collider in the world, or only those touching the area when given.
    static std::vector<Shape> Shapes();
    static std::vector<Shape> Shapes(Rect area);
};

}  // namespace engine

#pragma once
// Internal to engine/physics: the collision world behind Physics2D, built on
// Box2D's collision module only (dynamic trees, polygons, overlap tests and
// shape ray casts). Game code uses Physics2D.h.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Register(Collider2D* c);
    // Ends the collider's pairs (exit events when deliverExits) and drops it.
    void Unregister(Collider2D* c, bool deliverExits = true);
    void MarkShapeDirty(Collider2D* c);
    void MarkBodyChanged(GameObject* root);
    void Sync();
    void Step();

    // A filter for queries: colliders under `ignoreRoot` are skipped.
    struct Filter {
        unsigned mask = Physics2D::kAllLayers;
        bool includeTriggers = false;
        const Transform* ignoreRoot = nullptr;
    };
    RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, const Filter& f);
    // Ray casts against a few colliders gathered once (the motor's rays of
    // one move share one broadphase query).
    void Gather(Vec2 lo, Vec2 hi, const Filter& f, std::vector<int>& slots);
    RaycastHit2D RaycastGathered(const std::vector<int>& slots, Vec2 origin, Vec2 dir, float distance);
    // Drops the gathered colliders on layers of mask whose top is above y.
    void DropTopsAbove(std::vector<int>& slots, unsigned mask, float y) const;
    std::vector<Collider2D*> Overlap(Vec2 a, Vec2 b, const Filter& f, bool firstOnly);

    bool LayersMeet(int a, int b);
    void SetLayersMeet(int a, int b, bool meet);
    bool LoadSettings();
    void EnsureSettings();

    int count() const { return live_; }
    std::vector<PhysicsDebug::Shape> DebugShapes(const Rect* area);

private:
    struct Entry {
        Collider2D* collider = nullptr;
        Transform* transform = nullptr;
        Rigidbody2D* body = nullptr;
        uint32_t id = 0;          // unique per registration: pairs outlive slots
        int proxy = -1;
        bool trigger = false;
        bool moving = false;      // under a body: kept in a moving tree
        bool bodyStale = true;    // body must be looked up again (bodies or parents changed)
        bool dirty = true;
        int pairCount = 0;        // entries of pairs_ naming it
        int nextOnTransform = -1; // the next collider on the same transform (the transform holds the first)
        bool queued = false;      // in refitted_
        bool aligned = true;      // axis-aligned: its bounds are its shape
        b2Vec2 lastCentre{0, 0};
        b2PolygonShape shape;
        b2AABB aabb;
        void Clear() {
            collider = nullptr; transform = nullptr; body = nullptr;
            id = 0; proxy = -1; trigger = false; moving = false; dirty = false; pairCount = 0; nextOnTransform = -1;
            queued = false; aligned = true; lastCentre.SetZero();
        }
    };
    struct Pair {
        uint64_t key = 0;
        uint32_t idA = 0, idB = 0;
        int slotA = -1, slotB = -1;
        // Raw: a collider leaves every pair before it is freed (Unregister).
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool entered = false;  // an exit is owed only after an enter
    };
    enum class Event { Enter, Stay, Exit };

    PhysicsWorld();
    static void OnMoved(Transform& t);
    void Update(Entry& e, int slot);
    // Moving boxes live apart from the building's, so refitting them costs the
    // same however tall the building is.
    enum TreeKind { kStaticSolids, kStaticTriggers, kMovingSolids, kMovingTriggers, kTreeKinds };
    static int KindOf(bool trigger, bool moving) { return (trigger ? 1 : 0) | (moving ? 2 : 0); }
    b2DynamicTree& TreeOf(const Entry& e) { return trees_[KindOf(e.trigger, e.moving)]; }
    // Calls query(tree) for the solid trees, then (when asked) the trigger trees.
    template <class F>
    void ForTrees(bool includeTriggers, F&& query) {
        query(trees_[kStaticSolids]);
        query(trees_[kMovingSolids]);
        if (!includeTriggers) return;
        query(trees_[kStaticTriggers]);
        query(trees_[kMovingTriggers]);
    }
    bool Candidate(const Entry& e, const Filter& f) const;
    void Deliver(Event ev, Collider2D& self, Collider2D& other);
    void DeliverPair(Event ev, Collider2D* a, Collider2D* b);
    static uint64_t Key(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }

    b2DynamicTree trees_[kTreeKinds];
    std::vector<std::pair<Event, uint64_t>> stepEvents_;
    std::vector<Pair> stepExits_;
    size_t sortedCandidates_ = 0;  // candidates_ before this index are in key order
    uint32_t pairsEdits_ = 0;  // bumped whenever pairs_ loses entries outside Step
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::vector<int> dirty_;                           // slots whose world copy is stale
    std::vector<Pair> pairs_;                          // trigger contacts of the last step, by key
    std::vector<Pair> found_;                          // scratch of Step
    std::vector<Pair> candidates_;                     // broadphase boxes overlap
    std::unordered_set<uint64_t> candidateKeys_;
    std::vector<int> refitted_;                        // slots whose broadphase box changed
    Pair* FindPair(uint64_t key);
    uint32_t nextId_ = 1;
    int live_ = 0;
    bool hookInstalled_ = false;
    bool settingsLoaded_ = false;
    bool meet_[16][16];
};

}  // namespace engine

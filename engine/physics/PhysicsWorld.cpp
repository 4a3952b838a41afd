/*
 * Keeps a cached world-space shape for each registered collider, finds trigger pairs among them
 * and answers ray and area queries. Moves and shape changes only mark an entry dirty; Sync later
 * rebuilds the dirty shapes and refits their boxes in the broadphase trees. Refitted entries are
 * queued, and the next Step looks for candidate pairs around them, tests the candidates and
 * compares the result with pairs_ to send enter, stay and exit events. Slots are reused, so each
 * registration also gets a fresh id, and a pair counts only while its slots still carry its ids.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"

namespace engine {
namespace {

// Cached shapes are already in world space, so the Box2D tests are given this transform for both
// sides.
const b2Transform& Identity() {
    static const b2Transform t = [] {
        b2Transform x;
        x.SetIdentity();
        return x;
    }();
    return t;
}

// A convex quad as a Box2D polygon without the skin radius Box2D adds for
// its solver: overlap here means touching or intersecting, nothing more.
void BuildShape(std::array<Vec2, 4> c, b2PolygonShape& s) {
    // Twice the signed area, positive for counter-clockwise corners: a unit box gives 2 and its
    // mirror image -2.
    float area2 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % 4];
        area2 += p.x * q.y - q.x * p.y;
    }
    // This also catches a box that is flat in one direction: corners spanning (0, 0) to (3, 0)
    // become a strip from (-0.0001, -0.0001) to (3.0001, 0.0001). Without it an edge could have no
    // length, and so no usable normal.
    if (std::fabs(area2) < 1e-10f) {
        // A box of zero size: a tiny square around it keeps the maths sound.
        float lx = c[0].x, ly = c[0].y, hx = c[0].x, hy = c[0].y;
        for (auto& p : c) {
            lx = std::min(lx, p.x); ly = std::min(ly, p.y);
            hx = std::max(hx, p.x); hy = std::max(hy, p.y);
        }
        const float e = 1e-4f;
        c = {Vec2{lx - e, ly - e}, Vec2{hx + e, ly - e}, Vec2{hx + e, hy + e}, Vec2{lx - e, hy + e}};
    } else if (area2 < 0) {
        std::swap(c[1], c[3]);  // mirrored: restore counter-clockwise order
    }
    s.m_count = 4;
    b2Vec2 centre(0, 0);
    for (int i = 0; i < 4; ++i) {
        s.m_vertices[i].Set(c[i].x, c[i].y);
        centre += s.m_vertices[i];
    }
    for (int i = 0; i < 4; ++i) {
        b2Vec2 edge = s.m_vertices[(i + 1) % 4] - s.m_vertices[i];
        // Turning the edge clockwise gives the outward normal only when the corners run
        // counter-clockwise, hence the swap above. A bottom edge of (1, 0) gives (0, -1).
        b2Vec2 n(edge.y, -edge.x);
        n.Normalize();
        s.m_normals[i] = n;
    }
    s.m_centroid = 0.25f * centre;
    s.m_radius = 0;
}

// The comparison with zero is exact, so a normal with the slightest rounding error counts as
// rotated. That costs only time: Step then runs the polygon test as well as the bounds test.
bool IsAxisAligned(const b2PolygonShape& s) {
    for (int i = 0; i < s.m_count; ++i)
        if (s.m_normals[i].x != 0 && s.m_normals[i].y != 0) return false;
    return true;
}

b2AABB BoundsOf(const b2PolygonShape& s) {
    b2AABB box;
    box.lowerBound = box.upperBound = s.m_vertices[0];
    for (int i = 1; i < s.m_count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, s.m_vertices[i]);
        box.upperBound = b2Max(box.upperBound, s.m_vertices[i]);
    }
    return box;
}

// Looks at the object itself first and then at each ancestor, so the nearest enabled body wins. A
// disabled body is passed over, and one higher up may carry the collider instead.
Rigidbody2D* FindBody(GameObject* go) {
    for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
        if (auto* rb = g->GetComponent<Rigidbody2D>(); rb && rb->enabled()) return rb;
    return nullptr;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders may still leave it during static shutdown.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    for (auto& row : meet_)
        for (bool& m : row) m = true;
}

// ---- membership ----

void PhysicsWorld::OnMoved(Transform& t) {
    // The watch handle is the head of a list of the colliders on this transform, linked through
    // nextOnTransform and ended by a negative slot. The dirty flag keeps a slot from being listed
    // again however often the object moves before the next Sync.
    PhysicsWorld& w = Get();
    for (int slot = t.watchHandle(); slot >= 0; slot = w.entries_[slot].nextOnTransform) {
        Entry& e = w.entries_[slot];
        if (!e.dirty) {
            e.dirty = true;
            w.dirty_.push_back(slot);
        }
    }
}

// Gives the collider a slot, a fresh id and a place on its transform's list. No shape is built
// yet: the entry starts dirty, and the next Sync builds the shape and puts it in a tree. A
// collider that is already registered is left as it is.
void PhysicsWorld::Register(Collider2D* c) {
    if (c->slot_ >= 0) return;
    EnsureSettings();
    // The flag keeps the step hook from being added again with each later collider, which would
    // run Step several times per fixed step.
    if (!hookInstalled_) {
        hookInstalled_ = true;
        Transform::movedHook = &PhysicsWorld::OnMoved;
        Transform::reparentedHook = [](Transform& t) { PhysicsWorld::Get().MarkBodyChanged(t.gameObject()); };
        Runtime::Get().AddFixedStepHook([] { PhysicsWorld::Get().Step(); });
    }
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e.Clear();
    e.collider = c;
    e.transform = c->transform();
    // Ids grow with each registration and so give pairs and query results a repeatable order. Slot
    // numbers cannot, because the slot freed last is handed out first.
    e.id = nextId_++;
    e.dirty = true;
    e.bodyStale = true;
    c->slot_ = slot;
    // Kept in registration order: moves mark them dirty in that order.
    if (e.transform->watchHandle() < 0) {
        e.transform->SetWatchHandle(slot);
    } else {
        int last = e.transform->watchHandle();
        while (entries_[last].nextOnTransform >= 0) last = entries_[last].nextOnTransform;
        entries_[last].nextOnTransform = slot;
    }
    e.transform->SetWatched(true);
    dirty_.push_back(slot);
    ++live_;
}

// The order matters: the proxy and the list link go while the entry still knows its tree,
// transform and successor, then Clear wipes it, and contacts end last from the saved id. With
// deliverExits false they end without callbacks.
void PhysicsWorld::Unregister(Collider2D* c, bool deliverExits) {
    int slot = c->slot_;
    if (slot < 0) return;
    Entry& e = entries_[slot];
    if (e.proxy >= 0) TreeOf(e).DestroyProxy(e.proxy);
    if (e.transform->watchHandle() == slot) {
        e.transform->SetWatchHandle(e.nextOnTransform);
    } else {
        int prev = e.transform->watchHandle();
        while (prev >= 0 && entries_[prev].nextOnTransform != slot) prev = entries_[prev].nextOnTransform;
        if (prev >= 0) entries_[prev].nextOnTransform = e.nextOnTransform;
    }
    // Other colliders on the same object still need to hear of moves, so watching stops only when
    // the list is empty.
    if (e.transform->watchHandle() < 0) e.transform->SetWatched(false);
    uint32_t id = e.id;
    bool paired = e.pairCount > 0;
    e.Clear();
    c->slot_ = -1;
    // dirty_, refitted_ and candidates_ may still name this slot. They are not purged here; their
    // readers check the collider, the flags or the ids instead.
    free_.push_back(slot);
    --live_;
    if (!paired) return;

    // Its contacts end now, while both sides are still in memory.
    std::vector<Pair> ended;
    auto keep = std::remove_if(pairs_.begin(), pairs_.end(), [&](Pair& p) {
        if (p.idA != id && p.idB != id) return false;
        int other = p.idA == id ? p.slotB : p.slotA;
        uint32_t otherId = p.idA == id ? p.idB : p.idA;
        // The id check avoids lowering the count of a collider that has since taken over the slot.
        if (entries_[other].id == otherId) --entries_[other].pairCount;
        ended.push_back(p);
        return true;
    });
    // remove_if keeps the remaining pairs in order, so pairs_ stays sorted for FindPair.
    pairs_.erase(keep, pairs_.end());
    // Tells a Step that is still delivering events that positions in pairs_ have shifted.
    ++pairsEdits_;
    // Exits are sent from the copied list once pairs_ is consistent again, since a handler may
    // itself unregister colliders. A pair whose enter was never sent gets no exit.
    if (deliverExits)
        for (auto& p : ended)
            if (p.entered) DeliverPair(Event::Exit, p.a, p.b);
}

// A binary search, so pairs_ must be sorted by key. Null means the pair has ended; the pointer
// holds only until pairs_ next changes.
PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::MarkShapeDirty(Collider2D* c) {
    if (c->slot_ < 0) return;
    Entry& e = entries_[c->slot_];
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(c->slot_);
    }
}

// A new parent or body can change what carries the colliders below root, so their cached body is
// marked stale; otherwise Update would go on using the old one. With no live colliders the walk
// through the children is skipped.
void PhysicsWorld::MarkBodyChanged(GameObject* root) {
    if (!root || live_ == 0) return;
    for (Collider2D* c : root->GetComponentsInChildren<Collider2D>(true)) {
        MarkShapeDirty(c);
        if (c->slot_ >= 0) entries_[c->slot_].bodyStale = true;
    }
}

// Refreshes one entry: shape, bounds, body and place in the broadphase. The trees are split by
// trigger or solid and by moving or static, so a collider that changes kind leaves one tree and
// joins another.
void PhysicsWorld::Update(Entry& e, int slot) {
    BuildShape(e.collider->WorldCorners(), e.shape);
    e.aabb = BoundsOf(e.shape);
    bool trigger = e.collider->isTrigger();
    // Which body carries a collider changes only with bodies and parents, not with moves.
    Rigidbody2D* body = e.bodyStale ? FindBody(e.collider->gameObject()) : e.body;
    e.bodyStale = false;
    bool moving = body != nullptr;
    if (e.proxy >= 0 && (trigger != e.trigger || moving != e.moving)) {
        // TreeOf goes by the entry's flags, so the proxy must be destroyed before the new flags
        // are stored; later it would be sought in the wrong tree.
        TreeOf(e).DestroyProxy(e.proxy);
        e.proxy = -1;
    }
    e.trigger = trigger;
    e.moving = moving;
    // The tree stores the slot number and not a pointer to the entry, which could go stale when
    // entries_ grows. The query callbacks cast it back.
    void* user = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
    bool refit = true;
    if (e.proxy < 0) {
        e.proxy = TreeOf(e).CreateProxy(e.aabb, user);
    } else {
        // Box2D widens the box ahead of the motion, so steady movers refit less.
        b2Vec2 motion = e.shape.m_centroid - e.lastCentre;
        // Box2D keeps a widened box and returns false while the new bounds still fit it, so small
        // moves do not start a new search for candidates.
        refit = TreeOf(e).MoveProxy(e.proxy, e.aabb, motion);
    }
    e.lastCentre = e.shape.m_centroid;
    e.aligned = IsAxisAligned(e.shape);
    if (body != e.body) refit = true;
    e.body = body;
    e.dirty = false;
    // New or refitted broadphase boxes look for new candidate pairs.
    if (refit && !e.queued) {
        e.queued = true;
        refitted_.push_back(slot);
    }
}

void PhysicsWorld::Sync() {
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Entry& e = entries_[dirty_[i]];
        // A slot can be freed or reused while it is listed, so it may turn up without a collider
        // or twice. After its first Update the dirty flag is off and the repeat is skipped.
        if (e.collider && e.dirty) Update(e, dirty_[i]);
    }
    dirty_.clear();
}

// ---- trigger pairs ----

void PhysicsWorld::Deliver(Event ev, Collider2D& self, Collider2D& other) {
    // Destroyed objects stay in memory until the end of the frame, so the
    // flags can be read after any callback.
    GameObject* go = self.gameObject();
    // The size is read anew on each turn because a callback may add components. Delivery stops
    // once this object or the other collider is destroyed.
    for (size_t i = 0; i < go->components().size(); ++i) {
        if (go->isDestroyed() || other.isDestroyed()) return;
        Component* c = go->components()[i].get();
        if (c->isDestroyed()) continue;
        switch (ev) {
            case Event::Enter: c->OnTriggerEnter2D(other); break;
            case Event::Stay: c->OnTriggerStay2D(other); break;
            case Event::Exit: c->OnTriggerExit2D(other); break;
        }
    }
}

// Both sides are told, a first. The flags are checked again in between because a handler on a's
// side may destroy either collider, and then b's side hears nothing.
void PhysicsWorld::DeliverPair(Event ev, Collider2D* a, Collider2D* b) {
    if (a->isDestroyed() || b->isDestroyed()) return;
    Deliver(ev, *a, *b);
    if (a->isDestroyed() || b->isDestroyed()) return;
    Deliver(ev, *b, *a);
}

// Works in stages: sync, collect candidates, test them into found_, compare with pairs_, deliver.
// The pair list and the pair counts are brought up to date before the first callback, because
// handlers may unregister colliders and so edit both.
void PhysicsWorld::Step() {
    Sync();
    // Broadphase: only boxes that were added or refitted look for new
    // candidates, so colliders that stay put cost nothing here.
    struct Query {
        PhysicsWorld* w;
        int self;
        const b2DynamicTree* tree;
        bool QueryCallback(int proxyId) {
            int slot = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)));
            if (slot == self) return true;
            const Entry& e = w->entries_[self];
            const Entry& o = w->entries_[slot];
            if (!o.collider || (!e.moving && !o.moving)) return true;
            if (!e.trigger && !o.trigger) return true;
            uint64_t key = Key(e.id, o.id);
            // Two refitted colliders find each other from both sides, and a known candidate can be
            // found again after a later refit; the key set lets each pair in once.
            if (!w->candidateKeys_.insert(key).second) return true;
            // Side A is the one registered earlier, so the order of callbacks does not depend on
            // which of the two moved.
            bool eFirst = e.id < o.id;
            Pair c;
            c.key = key;
            c.idA = eFirst ? e.id : o.id;
            c.idB = eFirst ? o.id : e.id;
            c.slotA = eFirst ? self : slot;
            c.slotB = eFirst ? slot : self;
            w->candidates_.push_back(c);
            return true;
        }
    };
    for (size_t i = 0; i < refitted_.size(); ++i) {
        int slot = refitted_[i];
        Entry& e = entries_[slot];
        e.queued = false;
        if (!e.collider || e.proxy < 0) continue;
        // Asking with the fat box makes a candidate last as long as both proxies keep their fat
        // boxes. That is just when Update may skip queuing, so no pair is missed in between.
        const b2AABB fat = TreeOf(e).GetFatAABB(e.proxy);
        Query q{this, slot, nullptr};
        auto ask = [&](int kind) {
            q.tree = &trees_[kind];
            trees_[kind].Query(&q, fat);
        };
        // Two boxes without a body never pair, so a still one asks only the moving trees.
        ask(kMovingTriggers);
        if (e.moving) ask(kStaticTriggers);
        // Two solids make no trigger pair, so only a trigger needs to ask the solid trees.
        if (e.trigger) {
            ask(kMovingSolids);
            if (e.moving) ask(kStaticSolids);
        }
    }
    refitted_.clear();
    // Candidates stay sorted by key, so the pairs found come out sorted too.
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    // Only the newly added tail is sorted and then merged into the part already in order, which is
    // cheaper than a full sort when few candidates are new.
    std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(sortedCandidates_), candidates_.end(), byKey);
    std::inplace_merge(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(sortedCandidates_),
                       candidates_.end(), byKey);

    // Narrow phase over the candidates; those whose broadphase boxes parted
    // are dropped (a refit brings them back).
    found_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const Pair& c = candidates_[i];
        const Entry& a = entries_[c.slotA];
        const Entry& b = entries_[c.slotB];
        // The ids come first: a freed or reused slot no longer carries the pair's id, and the
        // check then stops before asking a tree for a proxy that may not exist.
        bool valid = a.id == c.idA && b.id == c.idB && a.collider && b.collider &&
                     b2TestOverlap(TreeOf(a).GetFatAABB(a.proxy), TreeOf(b).GetFatAABB(b.proxy));
        if (!valid) {
            // The key must go with the candidate, or the set would refuse the pair when a refit
            // finds it again.
            candidateKeys_.erase(c.key);
            continue;
        }
        if (kept != i) candidates_[kept] = c;
        const Pair& k = candidates_[kept++];
        // From here on a failed test skips the pair for this step but leaves it a candidate,
        // because the layer table and the tight bounds can change without a refit.
        if (!a.trigger && !b.trigger) continue;
        if (!a.body && !b.body) continue;
        // Colliders carried by the same body do not trigger each other.
        if (a.body && a.body == b.body) continue;
        if (!b2TestOverlap(a.aabb, b.aabb)) continue;
        // Read without EnsureSettings, since Register has already loaded the table.
        if (!meet_[a.collider->layer() & 15][b.collider->layer() & 15]) continue;
        if (!(a.aligned && b.aligned) && !b2TestOverlap(&a.shape, 0, &b.shape, 0, Identity(), Identity())) continue;
        found_.push_back(k);
    }
    candidates_.resize(kept);
    sortedCandidates_ = kept;

    // Compare with the last step (both sorted): new pairs enter, kept ones
    // stay, the rest exit.
    auto& events = stepEvents_;  // kept between steps for their capacity
    auto& exits = stepExits_;
    events.clear();
    exits.clear();
    // One pass over two sorted lists. With keys 3, 5, 8 from the last step and 5, 7, 8 found now,
    // 3 exits, 5 stays, 7 enters and 8 stays.
    size_t j = 0;
    for (Pair& p : found_) {
        while (j < pairs_.size() && pairs_[j].key < p.key) exits.push_back(std::move(pairs_[j++]));
        if (j < pairs_.size() && pairs_[j].key == p.key) {
            p.a = pairs_[j].a;
            p.b = pairs_[j].b;
            p.entered = pairs_[j].entered;
            ++j;
            events.emplace_back(Event::Stay, p.key);
        } else {
            p.a = entries_[p.slotA].collider;
            p.b = entries_[p.slotB].collider;
            ++entries_[p.slotA].pairCount;
            ++entries_[p.slotB].pairCount;
            events.emplace_back(Event::Enter, p.key);
        }
    }
    while (j < pairs_.size()) exits.push_back(std::move(pairs_[j++]));
    for (Pair& p : exits) {
        if (entries_[p.slotA].id == p.idA) --entries_[p.slotA].pairCount;
        if (entries_[p.slotB].id == p.idB) --entries_[p.slotB].pairCount;
    }
    pairs_.swap(found_);

    // Callbacks may disable or destroy colliders: a pair that ended meanwhile
    // has had its exit and gets nothing more.
    // events[i] is pairs_[i] until a callback ends a pair.
    const uint32_t edits = pairsEdits_;
    for (size_t i = 0; i < events.size(); ++i) {
        auto [ev, key] = events[i];
        Pair* live = pairsEdits_ == edits ? &pairs_[i] : FindPair(key);
        if (!live) continue;
        // Marked before the callbacks run, so that if a handler disables one of the colliders,
        // Unregister sends the matching exit.
        live->entered = true;
        Collider2D *a = live->a, *b = live->b;  // the callbacks may change pairs_
        DeliverPair(ev, a, b);
    }
    // These pairs have already left pairs_, so an Unregister during the callbacks above did not
    // end them a second time. DeliverPair drops those with a destroyed collider; a merely disabled
    // one still gets its exit.
    for (Pair& p : exits)
        if (p.entered) DeliverPair(Event::Exit, p.a, p.b);
}

// ---- queries ----

bool PhysicsWorld::Candidate(const Entry& e, const Filter& f) const {
    if (!e.collider) return false;
    if (e.trigger && !f.includeTriggers) return false;
    // The & 31 keeps the shift below the width of the mask, as a longer shift is undefined.
    if (!((f.mask >> (e.collider->layer() & 31)) & 1u)) return false;
    if (f.ignoreRoot && e.transform->IsChildOf(f.ignoreRoot)) return false;
    return true;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 dir, float distance, const Filter& f) {
    RaycastHit2D best;
    float len = dir.Length();
    // Written as !(x > 0) so that NaN is refused along with zero and negative values. Such input
    // yields an empty result, not an error.
    if (!(distance > 0) || !(len > 0) || !std::isfinite(distance)) return best;
    Sync();
    Vec2 d = dir / len;
    b2RayCastInput input;
    input.p1.Set(origin.x, origin.y);
    input.p2.Set(origin.x + d.x * distance, origin.y + d.y * distance);
    input.maxFraction = 1;
    struct Cast {
        PhysicsWorld* w;
        const Filter* f;
        const b2DynamicTree* tree;
        float bestFraction = 1;
        int bestSlot = -1;
        b2Vec2 normal{0, 0};
        float RayCastCallback(const b2RayCastInput& in, int proxyId) {
            int slot = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)));
            const Entry& e = w->entries_[slot];
            // A negative return tells Box2D to ignore this proxy and go on with the ray at its
            // present length.
            if (!w->Candidate(e, *f)) return -1;
            b2RayCastOutput out;
            if (!e.shape.RayCast(&out, in, Identity(), 0)) return -1;
            // The bestSlot test admits a first hit at a fraction of exactly 1, the very end of the
            // ray, which the strict comparison alone would refuse.
            if (out.fraction < bestFraction || bestSlot < 0) {
                bestFraction = out.fraction;
                bestSlot = slot;
                normal = out.normal;
            }
            // Cuts the ray to this hit, so boxes farther away are no longer visited in this tree.
            // A fraction of 0 ends the cast, as nothing can be nearer.
            return out.fraction;
        }
    };
    Cast cast{this, &f, nullptr};
    ForTrees(f.includeTriggers, [&](b2DynamicTree& tree) {
        cast.tree = &tree;
        // The best hit carries over from tree to tree, while p1 and p2 stay put so that fractions
        // remain comparable. With a distance of 10 and a hit at 4, the fraction is 0.4 and the
        // next tree is searched only over the first 4 units.
        input.maxFraction = cast.bestSlot >= 0 ? cast.bestFraction : 1.0f;
        tree.RayCast(&cast, input);
    });
    if (cast.bestSlot < 0) return best;
    best.collider = entries_[cast.bestSlot].collider;
    best.fraction = cast.bestFraction;
    best.distance = cast.bestFraction * distance;
    best.point = origin + d * best.distance;
    best.normal = {cast.normal.x, cast.normal.y};
    return best;
}

// Collects the slots around an area once, so that several RaycastGathered calls can share them.
// Only bounds are compared, so a rotated shape that misses the area may be included. The slots are
// plain indices and must be used before a collider leaves the world.
void PhysicsWorld::Gather(Vec2 lo, Vec2 hi, const Filter& f, std::vector<int>& slots) {
    Sync();
    slots.clear();
    b2AABB box;
    box.lowerBound.Set(std::min(lo.x, hi.x), std::min(lo.y, hi.y));
    box.upperBound.Set(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    struct Q {
        PhysicsWorld* w;
        const Filter* f;
        const b2DynamicTree* tree;
        const b2AABB* box;
        std::vector<int>* slots;
        bool QueryCallback(int proxyId) {
            int slot = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)));
            const Entry& e = w->entries_[slot];
            // The tree answers by its widened boxes, so the tight bounds are checked again.
            if (w->Candidate(e, *f) && b2TestOverlap(e.aabb, *box)) slots->push_back(slot);
            return true;
        }
    };
    Q q{this, &f, nullptr, &box, &slots};
    ForTrees(f.includeTriggers, [&](b2DynamicTree& tree) {
        q.tree = &tree;
        tree.Query(&q, box);
    });
}

// Takes out gathered colliders on the mask's layers whose top is above y; other layers are left
// alone. With y = 2, a top at 2 stays and one at 2.1 goes. The slots must still be registered, as
// the collider is read without a check.
void PhysicsWorld::DropTopsAbove(std::vector<int>& slots, unsigned mask, float y) const {
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [&](int slot) {
                                   const Entry& e = entries_[slot];
                                   return ((mask >> (e.collider->layer() & 31)) & 1u) && e.aabb.upperBound.y > y;
                               }),
                slots.end());
}

// Casts against the given slots only, with no Sync, tree or filter, because Gather has done that
// work. The area given to Gather must cover the whole ray, or hits outside it are missed.
RaycastHit2D PhysicsWorld::RaycastGathered(const std::vector<int>& slots, Vec2 origin, Vec2 dir, float distance) {
    RaycastHit2D best;
    float len = dir.Length();
    if (!(distance > 0) || !(len > 0) || !std::isfinite(distance)) return best;
    Vec2 d = dir / len;
    b2RayCastInput input;
    input.p1.Set(origin.x, origin.y);
    input.p2.Set(origin.x + d.x * distance, origin.y + d.y * distance);
    input.maxFraction = 1;
    int bestSlot = -1;
    b2RayCastOutput bestOut;
    for (int slot : slots) {
        b2RayCastOutput out;
        if (!entries_[slot].shape.RayCast(&out, input, Identity(), 0)) continue;
        if (bestSlot < 0 || out.fraction < bestOut.fraction) {
            bestSlot = slot;
            bestOut = out;
            // Shortens the ray for the shapes still to come. At equal distance the slot earlier in
            // the list is kept.
            input.maxFraction = out.fraction;
        }
    }
    if (bestSlot < 0) return best;
    best.collider = entries_[bestSlot].collider;
    best.fraction = bestOut.fraction;
    best.distance = bestOut.fraction * distance;
    best.point = origin + d * best.distance;
    best.normal = {bestOut.normal.x, bestOut.normal.y};
    return best;
}

std::vector<Collider2D*> PhysicsWorld::Overlap(Vec2 a, Vec2 b, const Filter& f, bool firstOnly) {
    Sync();
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    b2PolygonShape area;
    // Equal corners make the area a point or a line, which BuildShape widens slightly so that the
    // polygon test still works.
    BuildShape({lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}}, area);
    b2AABB box;
    box.lowerBound.Set(lo.x, lo.y);
    box.upperBound.Set(hi.x, hi.y);
    struct Q {
        PhysicsWorld* w;
        const Filter* f;
        const b2DynamicTree* tree;
        const b2PolygonShape* area;
        const b2AABB* box;
        std::vector<int>* hits;
        bool QueryCallback(int proxyId) {
            int slot = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)));
            const Entry& e = w->entries_[slot];
            if (!w->Candidate(e, *f) || !b2TestOverlap(e.aabb, *box)) return true;
            if (b2TestOverlap(&e.shape, 0, area, 0, Identity(), Identity())) hits->push_back(slot);
            return true;
        }
    };
    std::vector<int> hits;
    Q q{this, &f, nullptr, &area, &box, &hits};
    ForTrees(f.includeTriggers, [&](b2DynamicTree& tree) {
        q.tree = &tree;
        tree.Query(&q, box);
    });
    // Trees report hits in an order that depends on their internal layout, so sorting by id
    // restores registration order. The cut to one hit must come after this, or the first one would
    // be arbitrary.
    std::sort(hits.begin(), hits.end(), [this](int x, int y) { return entries_[x].id < entries_[y].id; });
    // GCC 12 sees resize() append to the list here, past the end of what it
    // allocated; resize(1) of a longer list only shrinks it: a false report
    // of -Warray-bounds.
    NABBER_GCC_IGNORE_BEGIN("-Warray-bounds")
    if (firstOnly && hits.size() > 1) hits.resize(1);
    NABBER_GCC_IGNORE_END
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (int s : hits) out.push_back(entries_[s].collider);
    return out;
}

// Reads the cached shapes, so a box without area appears as the widened one from BuildShape. A
// null area selects the whole world.
std::vector<PhysicsDebug::Shape> PhysicsWorld::DebugShapes(const Rect* area) {
    Sync();
    std::vector<PhysicsDebug::Shape> out;
    for (const Entry& e : entries_) {
        if (!e.collider) continue;
        // The comparisons are strict, so a box that only touches the edge is kept: for an area
        // from x = 0 to 10, one that starts at 10 is included.
        if (area && (e.aabb.upperBound.x < area->x || e.aabb.lowerBound.x > area->x + area->w ||
                     e.aabb.upperBound.y < area->y || e.aabb.lowerBound.y > area->y + area->h))
            continue;
        PhysicsDebug::Shape s;
        for (int i = 0; i < 4; ++i) s.corners[i] = {e.shape.m_vertices[i].x, e.shape.m_vertices[i].y};
        s.layer = e.collider->layer();
        s.isTrigger = e.trigger;
        s.hasRigidbody = e.body != nullptr;
        out.push_back(s);
    }
    return out;
}

// ---- the public face ----

GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

Collider2D* Physics2D::OverlapArea(Vec2 a, Vec2 b, unsigned mask, bool includeTriggers) {
    auto v = PhysicsWorld::Get().Overlap(a, b, {mask, includeTriggers, nullptr}, true);
    return v.empty() ? nullptr : v.front();
}
std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vec2 a, Vec2 b, unsigned mask, bool includeTriggers) {
    return PhysicsWorld::Get().Overlap(a, b, {mask, includeTriggers, nullptr}, false);
}
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 dir, float distance, unsigned mask, bool includeTriggers) {
    return PhysicsWorld::Get().Raycast(origin, dir, distance, {mask, includeTriggers, nullptr});
}
// Callers speak of ignoring and the world of meeting, so the value is inverted here and in the
// setter. A layer outside 0 to 15 meets nothing and thus reads as ignored.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersMeet(a, b); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetLayersMeet(a, b, !ignore); }
// Colliders stay registered. A pair that the new table forbids gets its exit in the next Step,
// which reads the table afresh.
bool Physics2D::ReloadSettings() { return PhysicsWorld::Get().LoadSettings(); }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(); }
void Physics2D::Step() { PhysicsWorld::Get().Step(); }
int Physics2D::colliderCount() { return PhysicsWorld::Get().count(); }

std::vector<PhysicsDebug::Shape> PhysicsDebug::Shapes() { return PhysicsWorld::Get().DebugShapes(nullptr); }
std::vector<PhysicsDebug::Shape> PhysicsDebug::Shapes(Rect area) { return PhysicsWorld::Get().DebugShapes(&area); }

}  // namespace engine

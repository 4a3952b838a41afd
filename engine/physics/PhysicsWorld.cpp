#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Data.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"

namespace engine {
namespace {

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
    float area2 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % 4];
        area2 += p.x * q.y - q.x * p.y;
    }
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
        b2Vec2 n(edge.y, -edge.x);
        n.Normalize();
        s.m_normals[i] = n;
    }
    s.m_centroid = 0.25f * centre;
    s.m_radius = 0;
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

Rigidbody2D* FindBody(GameObject* go) {
    for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
        if (auto* rb = g->GetComponent<Rigidbody2D>(); rb && rb->enabled()) return rb;
    return nullptr;
}

// The layers every floor relies on; physics.json names them the same way.
const char* const kDefaultNames[16] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                                       "Ground", "OneWayPlatform", "Player", "MovingPlatform", "Ladder", "Enemy",
                                       "PickUp", "Trigger"};

void LoadLayerNames() { PhysicsWorld::Get().EnsureSettings(); }

}  // namespace

NABBER_STARTUP { Layers::SetNameLoader(&LoadLayerNames); }

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders may still leave it during static shutdown.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    for (auto& row : meet_)
        for (bool& m : row) m = true;
}

// ---- settings ----

void PhysicsWorld::EnsureSettings() {
    if (settingsLoaded_) return;
    settingsLoaded_ = true;
    LoadSettings();
}

bool PhysicsWorld::LoadSettings() {
    settingsLoaded_ = true;
    for (int i = 0; i < 16; ++i) Layers::SetName(i, kDefaultNames[i]);
    for (auto& row : meet_)
        for (bool& m : row) m = true;

    const std::string file = "physics.json";
    auto path = Assets::Find(file);
    if (!path) {
        Log::Error("physics.json: file not found in the asset folders; using the built-in layer names");
        return false;
    }
    std::string text;
    if (!Assets::ReadText(*path, text)) {
        Log::Error(*path + ": cannot be read; using the built-in layer names");
        return false;
    }
    std::string names[16];
    bool meet[16][16];
    for (auto& row : meet)
        for (bool& m : row) m = true;
    try {
        Data d = ParseJson(text, *path);
        auto fail = [&](const std::string& field, const std::string& what) {
            throw DataError(*path + ": field \"" + field + "\": " + what);
        };
        if (!d.isObject()) fail("(top)", "expected an object");
        for (auto& [k, v] : d.members())
            if (k != "layers" && k != "ignoreCollisions") fail(k, "unknown field");
        const Data& layers = d["layers"];
        if (!layers.isArray()) fail("layers", "expected a list of up to 16 layer names");
        if (layers.items().size() > 16) fail("layers", "more than 16 layers");
        for (size_t i = 0; i < layers.items().size(); ++i) {
            const Data& n = layers.items()[i];
            std::string field = "layers[" + std::to_string(i) + "]";
            if (!n.isString()) fail(field, "expected a name (\"\" for an unused layer)");
            if (n.asString().size() > 64) fail(field, "name longer than 64 characters");
            for (size_t j = 0; j < i; ++j)
                if (!n.asString().empty() && names[j] == n.asString()) fail(field, "duplicate name \"" + n.asString() + "\"");
            names[i] = n.asString();
        }
        auto index = [&](const Data& n, const std::string& field) {
            if (!n.isString()) fail(field, "expected a layer name");
            for (int i = 0; i < 16; ++i)
                if (!names[i].empty() && names[i] == n.asString()) return i;
            fail(field, "unknown layer \"" + n.asString() + "\"");
            return -1;
        };
        if (const Data* ig = d.find("ignoreCollisions")) {
            if (!ig->isArray()) fail("ignoreCollisions", "expected a list of [layer, layer] pairs");
            for (size_t i = 0; i < ig->items().size(); ++i) {
                const Data& p = ig->items()[i];
                std::string field = "ignoreCollisions[" + std::to_string(i) + "]";
                if (!p.isArray() || p.items().size() != 2) fail(field, "expected a pair [layer, layer]");
                int a = index(p.items()[0], field + "[0]");
                int b = index(p.items()[1], field + "[1]");
                meet[a][b] = meet[b][a] = false;
            }
        }
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + "; using the built-in layer names");
        return false;
    }
    for (int i = 0; i < 16; ++i) Layers::SetName(i, names[i]);
    std::copy(&meet[0][0], &meet[0][0] + 256, &meet_[0][0]);
    return true;
}

bool PhysicsWorld::LayersMeet(int a, int b) {
    EnsureSettings();
    if (a < 0 || a > 15 || b < 0 || b > 15) return false;
    return meet_[a][b];
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    EnsureSettings();
    if (a < 0 || a > 15 || b < 0 || b > 15) return;
    meet_[a][b] = meet_[b][a] = meet;
}

// ---- membership ----

void PhysicsWorld::OnMoved(Transform& t) {
    PhysicsWorld& w = Get();
    auto it = w.byTransform_.find(&t);
    if (it == w.byTransform_.end()) return;
    for (int slot : it->second) {
        Entry& e = w.entries_[slot];
        if (!e.dirty) {
            e.dirty = true;
            w.dirty_.push_back(slot);
        }
    }
}

void PhysicsWorld::Register(Collider2D* c) {
    if (c->slot_ >= 0) return;
    EnsureSettings();
    if (!hookInstalled_) {
        hookInstalled_ = true;
        Transform::movedHook = &PhysicsWorld::OnMoved;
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
    e.id = nextId_++;
    e.dirty = true;
    c->slot_ = slot;
    slotOfId_[e.id] = slot;
    byTransform_[e.transform].push_back(slot);
    e.transform->SetWatched(true);
    dirty_.push_back(slot);
    ++live_;
}

void PhysicsWorld::Unregister(Collider2D* c, bool deliverExits) {
    int slot = c->slot_;
    if (slot < 0) return;
    Entry& e = entries_[slot];
    if (e.proxy >= 0) TreeOf(e).DestroyProxy(e.proxy);
    SetDynamic(e, slot, false);
    auto it = byTransform_.find(e.transform);
    if (it != byTransform_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), slot), v.end());
        if (v.empty()) {
            e.transform->SetWatched(false);
            byTransform_.erase(it);
        }
    }
    uint32_t id = e.id;
    slotOfId_.erase(id);
    e.Clear();
    c->slot_ = -1;
    free_.push_back(slot);
    --live_;

    // Its contacts end now, while both sides are still in memory.
    std::vector<Pair> ended;
    for (auto p = pairs_.begin(); p != pairs_.end();) {
        if (p->second.idA == id || p->second.idB == id) {
            ended.push_back(p->second);
            p = pairs_.erase(p);
        } else {
            ++p;
        }
    }
    if (deliverExits)
        for (auto& p : ended)
            if (p.entered) DeliverPair(Event::Exit, p);
}

void PhysicsWorld::MarkShapeDirty(Collider2D* c) {
    if (c->slot_ < 0) return;
    Entry& e = entries_[c->slot_];
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(c->slot_);
    }
}

void PhysicsWorld::MarkBodyChanged(GameObject* root) {
    if (!root || live_ == 0) return;
    for (Collider2D* c : root->GetComponentsInChildren<Collider2D>(true)) MarkShapeDirty(c);
}

void PhysicsWorld::SetDynamic(Entry& e, int slot, bool dynamic) {
    if (dynamic == (e.dynamicIndex >= 0)) return;
    if (dynamic) {
        e.dynamicIndex = static_cast<int>(dynamic_.size());
        dynamic_.push_back(slot);
    } else {
        int i = e.dynamicIndex;
        int last = dynamic_.back();
        dynamic_[i] = last;
        entries_[last].dynamicIndex = i;
        dynamic_.pop_back();
        e.dynamicIndex = -1;
    }
}

void PhysicsWorld::Update(Entry& e, int slot) {
    BuildShape(e.collider->WorldCorners(), e.shape);
    e.aabb = BoundsOf(e.shape);
    bool trigger = e.collider->isTrigger();
    if (e.proxy >= 0 && trigger != e.trigger) {
        TreeOf(e).DestroyProxy(e.proxy);
        e.proxy = -1;
    }
    e.trigger = trigger;
    void* user = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
    if (e.proxy < 0) e.proxy = TreeOf(e).CreateProxy(e.aabb, user);
    else TreeOf(e).MoveProxy(e.proxy, e.aabb, b2Vec2_zero);
    e.body = FindBody(e.collider->gameObject());
    SetDynamic(e, slot, e.body != nullptr);
    e.dirty = false;
}

void PhysicsWorld::Sync() {
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Entry& e = entries_[dirty_[i]];
        if (e.collider && e.dirty) Update(e, dirty_[i]);
    }
    dirty_.clear();
}

// ---- trigger pairs ----

void PhysicsWorld::Deliver(Event ev, Collider2D& self, Collider2D& other) {
    GameObject* go = self.gameObject();
    Ref<GameObject> keep(go);
    Ref<Collider2D> otherAlive(&other);
    for (size_t i = 0; i < go->components().size(); ++i) {
        if (!keep || !otherAlive) return;
        Component* c = go->components()[i].get();
        if (c->isDestroyed()) continue;
        switch (ev) {
            case Event::Enter: c->OnTriggerEnter2D(other); break;
            case Event::Stay: c->OnTriggerStay2D(other); break;
            case Event::Exit: c->OnTriggerExit2D(other); break;
        }
    }
}

void PhysicsWorld::DeliverPair(Event ev, const Pair& p) {
    if (!p.a || !p.b) return;
    Deliver(ev, *p.a, *p.b);
    if (!p.a || !p.b) return;
    Deliver(ev, *p.b, *p.a);
}

void PhysicsWorld::Step() {
    Sync();
    struct Query {
        PhysicsWorld* w;
        int self;
        std::vector<uint64_t>* found;
        bool QueryCallback(int proxyId) {
            const Entry& e = w->entries_[self];
            int slot = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)));
            if (slot == self) return true;
            const Entry& o = w->entries_[slot];
            if (!o.collider) return true;
            // Both under bodies: the pair is found from the earlier one only.
            if (o.dynamicIndex >= 0 && o.dynamicIndex < e.dynamicIndex) return true;
            if (o.body && o.body == e.body) return true;
            if (!e.trigger && !o.trigger) return true;
            if (!b2TestOverlap(e.aabb, o.aabb)) return true;
            if (!w->meet_[e.collider->layer() & 15][o.collider->layer() & 15]) return true;
            if (!b2TestOverlap(&e.shape, 0, &o.shape, 0, Identity(), Identity())) return true;
            found->push_back(Key(e.id, o.id));
            return true;
        }
        const b2DynamicTree* tree = nullptr;
    };
    std::vector<uint64_t> found;
    for (size_t i = 0; i < dynamic_.size(); ++i) {
        int slot = dynamic_[i];
        const Entry& e = entries_[slot];
        Query q{this, slot, &found};
        q.tree = &triggers_;
        triggers_.Query(&q, e.aabb);
        if (e.trigger) {
            q.tree = &solids_;
            solids_.Query(&q, e.aabb);
        }
    }

    // Compare with the last step: new pairs enter, kept ones stay, the rest exit.
    std::vector<std::pair<Event, Pair>> events;
    std::map<uint64_t, Pair> next;
    for (uint64_t key : found) {
        if (next.count(key)) continue;
        auto old = pairs_.find(key);
        if (old != pairs_.end()) {
            next.emplace(key, old->second);
            events.emplace_back(Event::Stay, old->second);
        } else {
            uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key);
            Pair p{a, b, entries_[slotOfId_[a]].collider, entries_[slotOfId_[b]].collider};
            next.emplace(key, p);
            events.emplace_back(Event::Enter, p);
        }
    }
    for (auto& [key, p] : pairs_)
        if (!next.count(key)) events.emplace_back(Event::Exit, p);
    pairs_ = std::move(next);

    // Callbacks may disable or destroy colliders: a pair that ended meanwhile
    // has had its exit and gets nothing more.
    for (auto& [ev, p] : events) {
        if (ev != Event::Exit) {
            auto live = pairs_.find(Key(p.idA, p.idB));
            if (live == pairs_.end()) continue;
            live->second.entered = true;
        }
        DeliverPair(ev, p);
    }
}

// ---- queries ----

bool PhysicsWorld::Candidate(const Entry& e, const Filter& f) const {
    if (!e.collider) return false;
    if (e.trigger && !f.includeTriggers) return false;
    if (!((f.mask >> (e.collider->layer() & 31)) & 1u)) return false;
    if (f.ignoreRoot && e.transform->IsChildOf(f.ignoreRoot)) return false;
    return true;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 dir, float distance, const Filter& f) {
    RaycastHit2D best;
    float len = dir.Length();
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
            if (!w->Candidate(e, *f)) return -1;
            b2RayCastOutput out;
            if (!e.shape.RayCast(&out, in, Identity(), 0)) return -1;
            if (out.fraction < bestFraction || bestSlot < 0) {
                bestFraction = out.fraction;
                bestSlot = slot;
                normal = out.normal;
            }
            return out.fraction;
        }
    };
    Cast cast{this, &f, &solids_};
    solids_.RayCast(&cast, input);
    if (f.includeTriggers) {
        cast.tree = &triggers_;
        input.maxFraction = cast.bestSlot >= 0 ? cast.bestFraction : 1.0f;
        triggers_.RayCast(&cast, input);
    }
    if (cast.bestSlot < 0) return best;
    best.collider = entries_[cast.bestSlot].collider;
    best.fraction = cast.bestFraction;
    best.distance = cast.bestFraction * distance;
    best.point = origin + d * best.distance;
    best.normal = {cast.normal.x, cast.normal.y};
    return best;
}

std::vector<Collider2D*> PhysicsWorld::Overlap(Vec2 a, Vec2 b, const Filter& f, bool firstOnly) {
    Sync();
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    b2PolygonShape area;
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
    Q q{this, &f, &solids_, &area, &box, &hits};
    solids_.Query(&q, box);
    if (f.includeTriggers) {
        q.tree = &triggers_;
        triggers_.Query(&q, box);
    }
    std::sort(hits.begin(), hits.end(), [this](int x, int y) { return entries_[x].id < entries_[y].id; });
    if (firstOnly && hits.size() > 1) hits.resize(1);
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (int s : hits) out.push_back(entries_[s].collider);
    return out;
}

std::vector<PhysicsDebug::Shape> PhysicsWorld::DebugShapes(const Rect* area) {
    Sync();
    std::vector<PhysicsDebug::Shape> out;
    for (const Entry& e : entries_) {
        if (!e.collider) continue;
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
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersMeet(a, b); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetLayersMeet(a, b, !ignore); }
bool Physics2D::ReloadSettings() { return PhysicsWorld::Get().LoadSettings(); }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(); }
void Physics2D::Step() { PhysicsWorld::Get().Step(); }
int Physics2D::colliderCount() { return PhysicsWorld::Get().count(); }

std::vector<PhysicsDebug::Shape> PhysicsDebug::Shapes() { return PhysicsWorld::Get().DebugShapes(nullptr); }
std::vector<PhysicsDebug::Shape> PhysicsDebug::Shapes(Rect area) { return PhysicsWorld::Get().DebugShapes(&area); }

}  // namespace engine

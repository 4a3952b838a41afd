/*
 * Keeps the tree of placed objects: local values are stored, while the world matrix is worked out
 * on demand and cached. The setters and SetParent end in MarkDirty, which makes the subtree stale,
 * stamps it and reports watched transforms; World() later rebuilds what is asked for. Children
 * belong to their parent's list and roots to a scene's list, so reordering and reparenting move
 * that ownership.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Shared by all transforms. The first change yields 2, which differs from the 1 a new transform
// starts with.
uint64_t g_stamp = 1;
}

// Visits the whole subtree even where it is already dirty, because each stamp must rise and each
// watched transform must be reported. Flag and stamp are set before the hook, so a hook that calls
// World() gets the new matrix.
void Transform::MarkDirty() {
    dirty_ = true;
    changeStamp_ = ++g_stamp;
    if (watched_ && movedHook) movedHook(*this);
    for (auto& c : children_) c->transform_.MarkDirty();
}

void Transform::SetLocalPosition(Vec2 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    MarkDirty();
}
void Transform::SetLocalScale(Vec2 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}

// Climbs only as far as the nearest clean ancestor, then caches the result at each level on the
// way back.
const Affine2& Transform::World() const {
    if (dirty_) {
        Affine2 local = Affine2::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->transform_.World() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetPosition(Vec2 world) {
    SetLocalPosition(parent_ ? parent_->transform_.InverseTransformPoint(world) : world);
}

float Transform::rotation() const {
    float r = localRotation_;
    for (GameObject* p = parent_; p; p = p->transform_.parent_) r += p->transform_.localRotation_;
    return r;
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale_;
    for (GameObject* p = parent_; p; p = p->transform_.parent_) {
        s.x *= p->transform_.localScale_.x;
        s.y *= p->transform_.localScale_.y;
    }
    return s;
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &children_[i]->transform_;
}

// Takes one name per turn: "A/B" looks for A among the direct children, then B among A's. The
// first live match wins, with no second try at a sibling of the same name. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->isDestroyed() && c->name() == part) { next = &c->transform_; break; }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->transform_.children_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == owner_) return static_cast<int>(i);
    } else if (owner_->scene_) {
        auto& v = owner_->scene_->roots_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == owner_) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<GameObject>>* v = nullptr;
    if (parent_) v = &parent_->transform_.children_;
    else if (owner_->scene_) v = &owner_->scene_->roots_;
    if (!v) return;
    int cur = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(v->size()) - 1);
    if (cur == index) return;
    auto item = std::move((*v)[cur]);
    // The index counts after the removal: moving A in [A, B, C, D] to 2 leaves [B, C, D], then
    // gives [B, C, A, D].
    v->erase(v->begin() + cur);
    v->insert(v->begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as its own child, so SetParent's test also refuses an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent()) if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    if (np == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: cannot move \"" + owner_->name() + "\" under its own descendant");
        return;
    }
    // Read before the move, while the old parent chain still gives the world values.
    Vec2 wp = position();
    float wr = rotation();
    Vec2 ws = lossyScale();

    std::unique_ptr<GameObject> self;
    Scene* scene = owner_->scene_;
    if (parent_) {
        auto& v = parent_->transform_.children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == owner_; });
        self = std::move(*it);
        v.erase(it);
    } else {
        self = Runtime::Get().DetachRoot(owner_);
    }
    if (!self) return;
    parent_ = np;
    if (np) {
        np->transform_.children_.push_back(std::move(self));
        scene = np->scene_;
    } else {
        bool persistent = scene == &Runtime::Get().persistentScene();
        Runtime::Get().MakeRoot(std::move(self), persistent);
        scene = owner_->scene_;
    }
    owner_->Walk(true, [&](GameObject& g) { g.scene_ = scene; return true; });

    if (worldPositionStays) {
        if (np) {
            const Transform& pt = np->transform_;
            localPosition_ = pt.InverseTransformPoint(wp);
            localRotation_ = wr - pt.rotation();
            Vec2 ps = pt.lossyScale();
            // World scale 2 under parent scale 4 becomes 0.5. A zero parent scale cannot be
            // divided by, so the world scale is kept.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    owner_->RefreshActive(np ? np->activeInHierarchy_ : true);
}

std::string Transform::Path() const {
    std::string p = owner_->name();
    for (GameObject* g = parent_; g; g = g->transform_.parent_) p = g->name() + "/" + p;
    return p;
}

}  // namespace engine

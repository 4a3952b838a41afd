/*
 * Manages an object's active state, the lifecycle hooks of its components and searches over live
 * objects. SetActive works out the new state and RefreshActive carries it down the children; on
 * activation AwakeAll delivers Awake once, then OnEnable, and queues Start. Attach does the same
 * for a component added to an active object. Flags on the component record each delivery and are
 * set before the hook runs, because hooks may call back into this code. While Runtime's loading_
 * is above zero, RefreshActive and Attach leave Awake and OnEnable undelivered.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 15) {
        Log::Error("GameObject \"" + name_ + "\": layer " + std::to_string(layer) + " is outside 0-15");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (destroying_) return;
    // A root has no parent to ask, so it counts as active only once it belongs to a scene.
    bool parentActive = transform_.parent_ ? transform_.parent_->activeInHierarchy_ : (scene_ != nullptr);
    RefreshActive(parentActive);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // If this object's state does not change, its children's cannot either, so the subtree is
    // skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::Get();
    bool loading = rt.loading_ > 0;
    if (now) {
        // Components go back into their frame lists even during loading, when AwakeAll is held
        // back.
        for (auto& c : components_)
            if (c->asleep_) rt.Wake(c.get());
        if (!loading) AwakeAll();
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Only a component that was given OnEnable gets OnDisable.
            if (c->enabledCalled_ && !c->isDestroyed()) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    // Children follow after this object's own hooks. They get the member, not the local now, since
    // a hook may have switched the object again.
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::AwakeAll() {
    // Index loop: a hook may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Checked before each component because an earlier hook may have deactivated or destroyed
        // the object; the remaining ones then keep awakened_ false.
        if (!activeInHierarchy_ || destroying_) return;
        Component* c = components_[i].get();
        if (c->isDestroyed()) continue;
        if (!c->awakened_) {
            c->awakened_ = true;
            c->Awake();
        }
        // Awake may have changed any of these. It runs for disabled components too; only OnEnable
        // and Start wait for enabled_.
        if (!activeInHierarchy_ || destroying_ || c->isDestroyed()) continue;
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
            Runtime::Get().QueueStart(c);
        }
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c, bool runAwake) {
    Component* raw = c.get();
    // Component's transform(), name() and tag() go through this pointer, so a component's
    // constructor must not call them.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Runtime& rt = Runtime::Get();
    rt.OnComponentAttached(raw);
    // Otherwise awakened_ stays false, so a later AwakeAll can still deliver the hooks.
    if (runAwake && activeInHierarchy_ && rt.loading_ == 0) {
        raw->awakened_ = true;
        raw->Awake();
        if (!raw->isDestroyed() && activeInHierarchy_ && raw->enabled_ && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
            rt.QueueStart(raw);
        }
    }
    return raw;
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        Log::Error("AddComponent: unknown component type \"" + typeName + "\"");
        return nullptr;
    }
    return Attach(std::move(c));
}

void GameObject::DontDestroyOnLoad() {
    // Called on a child, this moves the whole tree, since it is the root that changes scene.
    GameObject* root = this;
    while (root->transform_.parent_) root = root->transform_.parent_;
    Runtime& rt = Runtime::Get();
    if (root->scene_ == &rt.persistentScene()) return;
    auto self = rt.DetachRoot(root);
    if (self) rt.MakeRoot(std::move(self), true);
}

bool GameObject::isPersistent() const { return scene_ == &Runtime::Get().persistentScene(); }

bool GameObject::Walk(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
    // Returning true here skips this object and its subtree but lets the walk go on with siblings;
    // false means the visitor asked to stop.
    if (isDestroyed() || (!includeInactive && !activeInHierarchy_)) return true;
    if (!visit(*this)) return false;
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        if (!transform_.children_[i]->Walk(includeInactive, visit)) return false;
    return true;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        size_t slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash);
        // "A/B/C" looks for an active root "A" and asks its transform for "B/C". If that fails,
        // the next root named "A" is tried.
        Runtime::Get().ForEachRoot([&](GameObject& r) {
            if (found || !r.activeInHierarchy() || r.name() != rootName) return;
            Transform* t = r.transform()->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
        });
        return found;
    }
    Runtime::Get().ForEachRoot([&](GameObject& r) {
        // The callback cannot stop ForEachRoot, so later roots just return once something is
        // found.
        if (found) return;
        r.Walk(false, [&](GameObject& g) {
            if (g.name() == nameOrPath) found = &g;
            return found == nullptr;
        });
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Lists active objects only, root by root, each parent before its children; FindWithTag takes the
// first.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Runtime::Get().ForEachRoot([&](GameObject& r) {
        r.Walk(false, [&](GameObject& g) {
            if (g.tag() == tag) out.push_back(&g);
            return true;
        });
    });
    return out;
}

}  // namespace engine

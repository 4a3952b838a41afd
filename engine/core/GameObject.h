#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

namespace detail {
// dynamic_cast<T*> of a component, remembered by its most-derived type (the
// answer and the pointer offset never change for a type): a search for one
// kind of component among many otherwise pays a failing cast for each.
template <class T>
T* CastComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool is = false;
        };
        static thread_local Entry cache[32];
        const std::type_info* type = &typeid(*c);
        auto key = reinterpret_cast<std::uintptr_t>(type);
        Entry& e = cache[((key >> 3) ^ (key >> 8)) & 31];
        if (e.type == type) return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        T* t = dynamic_cast<T*>(c);
        e.type = type;
        e.is = t != nullptr;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
}
}  // namespace detail

// A thing in a scene: name, tag, layer (0-15), an own active flag, a transform
// and its components.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // Its destruction has begun (OnDisable and OnDestroy are running):
    // nothing new should be built under it.
    bool isBeingDestroyed() const { return destroying_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    // Survives every scene change (moved to the persistent roots).
    void DontDestroyOnLoad();
    bool isPersistent() const;

    // Adds a component; Awake and OnEnable run at once when the object is
    // active (otherwise on its first activation).
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentByName(const std::string& typeName);
    Component* Attach(std::unique_ptr<Component> c, bool runAwake = true);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = detail::CastComponent<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first in hierarchy order, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        const_cast<GameObject*>(this)->Walk(includeInactive, [&](GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        const_cast<GameObject*>(this)->Walk(includeInactive, [&](GameObject& g) {
            for (auto* t : g.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_.parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this object and its descendants depth-first; returning false from
    // the visitor stops the walk. Inactive subtrees are skipped unless asked.
    bool Walk(bool includeInactive, const std::function<bool(GameObject&)>& visit);

    // Active objects only, across the persistent roots and the current scene.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;
    friend class Component;

    void RefreshActive(bool parentActive);
    void AwakeAll();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a loaded hierarchy
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

}  // namespace engine

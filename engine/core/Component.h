#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct TypeInfo;

// Base of every behaviour attached to a GameObject. Override only the hooks you
// need; an Update/LateUpdate/FixedUpdate that is never overridden is skipped
// after its first call, so idle components cost nothing per frame.
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Registered type name ("SpriteRenderer"), empty for unregistered types.
    const std::string& typeName() const { return typeName_; }
    // Its registry entry, null for unregistered types.
    const TypeInfo* typeInfo() const { return typeInfo_; }

    template <class T> T* GetComponent() const;

    // Lifecycle hooks, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerStay2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    enum Hook : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    bool hasHook(Hook h) const { return (hooks_ & h) != 0; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentRegistry;

    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool startQueued_ = false;
    bool destroying_ = false;
    unsigned hooks_ = kUpdate | kLateUpdate | kFixedUpdate;
    // Attach order: the frame lists are kept in it.
    uint64_t seq_ = 0;
    // The frame lists this component left while its object was inactive;
    // it goes back into them, in attach order, when the object wakes.
    unsigned asleep_ = 0;
};

}  // namespace engine

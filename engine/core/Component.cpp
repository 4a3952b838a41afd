/*
 * Forwards identity queries to the owning GameObject and turns enable switches into OnEnable and
 * OnDisable calls. The enabledCalled_ flag is shared with GameObject, which keeps the two hooks
 * paired whichever side makes the change.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && awakened_ && !isDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake or on an inactive object only the flag changes; GameObject::AwakeAll reads it
    // when it runs.
    if (!gameObject_ || !awakened_ || !gameObject_->activeInHierarchy() || destroying_) return;
    if (on && !enabledCalled_) {
        // Set before the hook, so a SetEnabled(false) inside OnEnable still delivers OnDisable.
        enabledCalled_ = true;
        OnEnable();
        Runtime::Get().QueueStart(this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

// The base hooks switch themselves off: a component that does not override one
// drops out of that per-frame list.
void Component::Update() { hooks_ &= ~kUpdate; }
void Component::LateUpdate() { hooks_ &= ~kLateUpdate; }
void Component::FixedUpdate() { hooks_ &= ~kFixedUpdate; }

}  // namespace engine

#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Placement of an object: local position, rotation about z (degrees) and scale
// (a negative x mirrors), relative to the parent. Parents own their children.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }

    Vec2 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec2 localScale() const { return localScale_; }
    void SetLocalPosition(Vec2 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec2 s);

    Vec2 position() const { return World().t; }
    void SetPosition(Vec2 world);
    void Translate(Vec2 delta) { SetPosition(position() + delta); }
    float rotation() const;  // world rotation in degrees
    Vec2 lossyScale() const;

    const Affine2& World() const;
    Vec2 TransformPoint(Vec2 local) const { return World().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return World().Inverse().Apply(world); }

    // Bumped whenever this transform or one of its ancestors moves.
    uint64_t changeStamp() const { return changeStamp_; }
    // Modules that keep world-space copies (the collision world) flag the
    // transforms they follow; every move of a flagged transform, its own or an
    // ancestor's, is reported to movedHook, so objects that stay put cost
    // nothing per step.
    void SetWatched(bool on) { watched_ = on; }
    bool watched() const { return watched_; }
    // The watching module's own handle for what it keeps of this transform
    // (-1: none), so a move finds it without a search.
    int watchHandle() const { return watchHandle_; }
    void SetWatchHandle(int h) { watchHandle_ = h; }
    static inline void (*movedHook)(Transform&) = nullptr;
    // Called with the moved transform after every change of parent.
    static inline void (*reparentedHook)(Transform&) = nullptr;

    Transform* parent() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    // Finds a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;

    // Moves this object under a new parent (null: to the scene root). With
    // worldPositionStays the object keeps where it is in the world.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Hierarchy path "Root/Child/Grandchild".
    std::string Path() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    void MarkDirty();

    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vec2 localPosition_;
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable Affine2 world_;
    mutable bool dirty_ = true;
    uint64_t changeStamp_ = 1;
    bool watched_ = false;
    int watchHandle_ = -1;
};

}  // namespace engine

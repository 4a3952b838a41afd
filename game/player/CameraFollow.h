#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Keeps the level camera on the hero: a dead zone, smoothing measured in real
// time, and a box the view never leaves.
class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::Vec2 margin{1, 1};
    engine::Vec2 smoothing{8, 8};
    // The box whose area the view must not leave (data: "cameraBoundsMin", "cameraBoundsMax").
    engine::Vec2 cameraBoundsMin{-20, -2600};
    engine::Vec2 cameraBoundsMax{20, 40};
    bool isFollowing = true;
    // The orthographic camera on the same object, found on the first frame.
    engine::Ref<engine::Camera> myCamera;

    void Start() override;
    void LateUpdate() override;
    // Puts the camera on the target at once, keeping its own z.
    void ResetCamera();

    struct View {
        float orthographicSize = 5;
        float aspect = 16.0f / 9.0f;  // screen width / height
    };
    // One frame of following from camera position cam; dt in real time.
    static engine::Vec2 Step(engine::Vec2 cam, engine::Vec2 target, float dt, engine::Vec2 margin,
                             engine::Vec2 smoothing, bool following, engine::Vec2 min, engine::Vec2 max,
                             View view);
    View CurrentView() const;

    engine::Vec2 boundsMin() const { return min_; }
    engine::Vec2 boundsMax() const { return max_; }

private:
    void CaptureBounds();
    bool captured_ = false;
    engine::Vec2 min_, max_;
};

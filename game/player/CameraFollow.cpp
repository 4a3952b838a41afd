/*
 * Moves the camera toward its target once per frame and keeps what it shows inside a fixed box.
 * LateUpdate gathers the target's position, the captured box and the current view size and hands
 * them to Step, which keeps no state and returns the new position. Start fetches the camera that
 * CurrentView measures; without one, default view values are used.
 */
#include "player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using engine::Vec2;

namespace {
// Keeps v in lo..hi. Where the box is narrower than the view the range turns
// upside down and a plain clamp has no fixed point (one end this frame, the
// other the next, a shake on wide screens): the view is centred on the box.
float ClampTo(float v, float lo, float hi) {
    if (lo > hi) return (lo + hi) / 2;
    return std::clamp(v, lo, hi);
}
// Each call covers a share of the remaining distance: from 0 to 10 at rate 8 and dt 0.05 the share
// is 0.4, giving 4. Capping the share at 1 keeps a long frame from overshooting the target.
float Follow(float from, float to, float margin, float rate, float dt) {
    if (std::fabs(from - to) <= margin) return from;
    return from + (to - from) * std::clamp(rate * dt, 0.0f, 1.0f);
}
}  // namespace

Vec2 CameraFollow::Step(Vec2 cam, Vec2 tgt, float dt, Vec2 margin, Vec2 smoothing, bool following, Vec2 min,
                        Vec2 max, View view) {
    if (following) {
        cam.x = Follow(cam.x, tgt.x, margin.x, smoothing.x, dt);
        cam.y = Follow(cam.y, tgt.y, margin.y, smoothing.y, dt);
    }
    // The position is the view's centre, so the box shrinks by half a view on each side: -20 to 20
    // with size 5 and aspect 2 leaves x between -10 and 10.
    float halfWidth = view.orthographicSize * view.aspect;
    cam.x = ClampTo(cam.x, min.x + halfWidth, max.x - halfWidth);
    cam.y = ClampTo(cam.y, min.y + view.orthographicSize, max.y - view.orthographicSize);
    return cam;
}

CameraFollow::View CameraFollow::CurrentView() const {
    View v;
    engine::Camera* cam = myCamera.get();
    if (!cam) return v;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    v.orthographicSize = cam->HalfHeight(w, h);
    if (w > 0 && h > 0) v.aspect = float(w) / float(h);
    return v;
}

void CameraFollow::CaptureBounds() {
    // The corners are sorted and kept once, so later changes to the two fields have no effect.
    if (captured_) return;
    min_ = {std::min(cameraBoundsMin.x, cameraBoundsMax.x), std::min(cameraBoundsMin.y, cameraBoundsMax.y)};
    max_ = {std::max(cameraBoundsMin.x, cameraBoundsMax.x), std::max(cameraBoundsMin.y, cameraBoundsMax.y)};
    captured_ = true;
}

void CameraFollow::Start() {
    myCamera = gameObject()->GetComponent<engine::Camera>();
    CaptureBounds();
}

void CameraFollow::LateUpdate() {
    CaptureBounds();
    engine::GameObject* t = target.get();
    Vec2 cam = transform()->position();
    // Without a target the camera does not follow, yet Step still clamps it to the box.
    Vec2 goal = t ? t->transform()->position() : cam;
    Vec2 next = Step(cam, goal, engine::Time::realDeltaTime(), margin, smoothing, isFollowing && t, min_, max_,
                     CurrentView());
    if (!(next == cam)) transform()->SetPosition(next);
}

void CameraFollow::ResetCamera() {
    // This jump skips the box; the next LateUpdate clamps the position again.
    if (auto* t = target.get()) transform()->SetPosition(t->transform()->position());
}

NABBER_COMPONENT(CameraFollow, "CameraFollow") {
    t.Field("target", &CameraFollow::target)
        .Field("margin", &CameraFollow::margin)
        .Field("smoothing", &CameraFollow::smoothing)
        .Field("cameraBoundsMin", &CameraFollow::cameraBoundsMin)
        .Field("cameraBoundsMax", &CameraFollow::cameraBoundsMax)
        .Field("isFollowing", &CameraFollow::isFollowing)
        .Action("ResetCamera", &CameraFollow::ResetCamera);
}

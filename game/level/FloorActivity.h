#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

// Keeps only the floors near the hero and the camera awake (and those that
// hold a flying platform, which chases him from the roof): the others are
// switched off (their guards, hazards, pick-ups and colliders rest) until the
// hero or the camera comes within reach, so a frame costs the same in a
// 500-floor building as in a 50-floor one. On the building's root ("Level").
class FloorActivity : public engine::Component {
public:
    // Floors above and below the hero's and the camera's floor that stay awake.
    static constexpr int kReach = 3;

    void Update() override;

    int awakeFloors() const { return hi_ >= lo_ ? hi_ - lo_ + 1 : 0; }

private:
    void Gather();
    void Apply(int lo, int hi);

    std::vector<engine::Ref<engine::GameObject>> floors_;  // from the top: position 0 first
    std::vector<bool> asleep_;
    std::vector<bool> keepAwake_;
    int lo_ = 0, hi_ = -1;
    bool gathered_ = false;
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// A row of small icons in a corner of the head-up display, one per running
// effect, each with its seconds left, so the player sees what is acting on
// him and for how long. Reads the level's effect manager every frame.
class EffectDisplay : public engine::Component {
public:
    // The slots: children of this object, each with an Image and a child Text,
    // filled from the left in the order the effects started.
    std::vector<engine::Ref<engine::GameObject>> slots;
    // A faint full-screen wash shown while the time machine slows the world.
    engine::Ref<engine::GameObject> slowMotionOverlay;

    void LateUpdate() override;

    // What each shown slot says ("EMP 1.4"), for tests and screenshots.
    const std::vector<std::string>& shown() const { return shown_; }

private:
    std::vector<std::string> shown_;
};

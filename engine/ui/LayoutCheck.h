#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class GameObject;

// What the layout check finds wrong on the canvases now shown.
struct LayoutProblem {
    std::string element;  // the object's path, "Canvas/Menu/Play"
    std::string what;
    bool touchTarget = false;  // a touch target under the minimum size
};

struct LayoutReport {
    std::vector<LayoutProblem> problems;
    int smallestText = 0;  // pixel size of the smallest text drawn; 0 when none
    std::string smallestTextElement;
};

struct LayoutRules {
    // Touch targets at least this big (pixels); 0 leaves them unchecked.
    float minTouchTarget = 0;
    // Only what lies under this object (a window); null checks everything.
    const GameObject* within = nullptr;
};

// Checks every enabled canvas as drawn on the device's screen: each control
// (its hit area) and each text whole on screen, each text inside its box,
// no two controls or texts of one panel overlapping, touch targets big enough.
LayoutReport CheckLayout(RenderDevice& device, const LayoutRules& rules);

// "Canvas/Menu/Play".
std::string ObjectPath(const GameObject* go);

}  // namespace engine

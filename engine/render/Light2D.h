#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Global, Point, Spot };

// A light of the 2D light map. Global lights set the ambient level (the
// level light: intensity 1 is full brightness); point and spot lights add
// a soft blob of their colour over range world units. A spot's cone of
// angle degrees points along the object's up direction turned by its
// rotation (z 90: left, 270: right). Lights switch off with their objects.
class Light2D : public Component {
public:
    LightType lightType = LightType::Point;
    float intensity = 1;
    float range = 4;
    Color color = Color::White();
    float angle = 60;

    void SetIntensity(float v) { intensity = v; }

    // Lights that are on, in the order they were switched on.
    static const std::vector<Light2D*>& active();

    void OnEnable() override;
    void OnDisable() override;
    ~Light2D() override;
};

}  // namespace engine

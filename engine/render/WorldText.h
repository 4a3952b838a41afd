#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/WorldIndex.h"

namespace engine {

// Text placed in the world (the elevator signs), centred on its object.
class WorldText : public Component, public WorldDrawable {
public:
    std::string text;
    float fontSize = 0.5f;  // world units: the height of a line
    Color color = Color::White();
    int sortingOrder = 10;
    TextAlign alignment = TextAlign::MiddleCenter;

    void SetText(std::string t) { text = std::move(t); }

    Rect WorldBounds() const override;
    int SortingOrder() const override { return sortingOrder; }
    const Transform* DrawTransform() const override { return transform(); }
    void Draw(SdlRenderDevice& device, const WorldView& view) const override;

    void OnEnable() override;
    void OnDisable() override;
    ~WorldText() override;
};

}  // namespace engine

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldIndex.h"

namespace engine {

// Draws a sprite at its object: tinted by color (alpha blends), mirrored by
// a negative x scale (or flipX), ordered by sortingOrder. With a size it is
// stretched to that many world units, or repeated over them when tiled.
class SpriteRenderer : public Component, public WorldDrawable {
public:
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s);
    Vec2 size() const { return size_; }  // {0, 0}: the sprite's own size
    void SetSize(Vec2 s);
    bool tiled() const { return tiled_; }
    void SetTiled(bool on) { tiled_ = on; }
    void SetColor(Color c) { color = c; }

    // Size in world units before the transform's scale.
    Vec2 DrawSize() const;

    Rect WorldBounds() const override;
    int SortingOrder() const override { return sortingOrder; }
    const Transform* DrawTransform() const override { return transform(); }
    void Draw(SdlRenderDevice& device, const WorldView& view) const override;

    void OnEnable() override;
    void OnDisable() override;
    ~SpriteRenderer() override;

private:
    SpritePtr sprite_;
    Vec2 size_{0, 0};
    bool tiled_ = false;
};

}  // namespace engine

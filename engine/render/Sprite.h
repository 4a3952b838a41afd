#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

// A picture cut from a texture. Sprites are made from the text art under
// assets/art/ and found by name ("hero/idle_0", "tiles/wall", "ui/button").
struct Sprite {
    std::string name;
    int texture = -1;       // renderer texture handle
    Rect source;            // pixels within the texture
    float pixelsPerUnit = 16;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 within the picture
    Vec2 sizeInUnits() const { return {source.w / pixelsPerUnit, source.h / pixelsPerUnit}; }
};
using SpritePtr = std::shared_ptr<const Sprite>;

class SpriteLibrary {
public:
    // Null when there is no such sprite.
    static SpritePtr Get(const std::string& name);
    // Every sprite of a folder ("LootItems") in natural name order.
    static std::vector<SpritePtr> Folder(const std::string& folder);
};

// Sprite fields in data are sprite names; an unknown name is a data error.
template <>
struct FieldCodec<SpritePtr> {
    static void Read(const Data& d, SpritePtr& out, LoadContext& ctx);
};

}  // namespace engine

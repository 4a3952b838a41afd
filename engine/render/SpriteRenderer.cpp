/*
 * Turns a sprite, its size and the object's transform into screen rectangles for the device, and
 * keeps the world index informed of the area covered. DrawSize picks the unscaled size, and both
 * WorldBounds and Draw build on it. The component joins the index when enabled, the index calls
 * WorldBounds to file it, and Draw runs with the frame's view. SetSprite and SetSize refresh the
 * index themselves; a move needs no call, because the index compares the transform's change stamp.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SdlRenderDevice.h"

namespace engine {

void SpriteRenderer::SetSprite(SpritePtr s) {
    // Frames of one animation often share size, scale and pivot; swapping them leaves the bounds
    // alone, so the index is spared. Going to or from null counts as a change.
    bool sameShape = sprite_ && s && sprite_->source.w == s->source.w && sprite_->source.h == s->source.h &&
                     sprite_->pixelsPerUnit == s->pixelsPerUnit && sprite_->pivot == s->pivot;
    sprite_ = std::move(s);
    if (!sameShape) WorldIndex::Get().Refresh(this);
}

void SpriteRenderer::SetSize(Vec2 s) {
    // Negative sizes become 0, and a 0 on either axis makes DrawSize fall back to the sprite's own
    // size.
    size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    WorldIndex::Get().Refresh(this);
}

Vec2 SpriteRenderer::DrawSize() const {
    if (size_.x > 0 && size_.y > 0) return size_;
    return sprite_ ? sprite_->sizeInUnits() : Vec2{0, 0};
}

Rect SpriteRenderer::WorldBounds() const {
    Vec2 sz = DrawSize();
    Vec2 pv = sprite_ ? sprite_->pivot : Vec2{0.5f, 0.5f};
    const Affine2& m = transform()->World();
    // The corners are taken relative to the pivot, which sits at the local origin. All four are
    // transformed because a turn can make any of them the outermost.
    float x0 = -pv.x * sz.x, x1 = (1 - pv.x) * sz.x, y0 = -pv.y * sz.y, y1 = (1 - pv.y) * sz.y;
    Vec2 c[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x0, y1}), m.Apply({x1, y1})};
    float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
    for (auto& p : c) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    return {minx, miny, maxx - minx, maxy - miny};
}

void SpriteRenderer::Draw(SdlRenderDevice& device, const WorldView& view) const {
    if (!sprite_ || color.a <= 0) return;
    Vec2 sz = DrawSize();
    if (sz.x <= 0 || sz.y <= 0) return;
    const Affine2& m = transform()->World();
    // The matrix columns: where the local x and y axes point in the world, with the scale as their
    // length.
    Vec2 ax{m.a, m.c}, ay{m.b, m.d};
    float det = m.a * m.d - m.b * m.c;
    // A zero determinant means the picture is squashed to a line or point; leaving here also keeps
    // the divisions by sx and sy below from dividing by zero.
    if (det == 0) return;
    bool mirror = det < 0;
    if (mirror) ax = -ax;  // a mirrored object: draw flipped, turn by the rest
    float sx = ax.Length(), sy = ay.Length();
    float angle = std::atan2(ax.y, ax.x) * 180.0f / 3.14159265f;
    // flipX on a mirrored object cancels out. A negative y scale also lands here: the picture is
    // flipped in x and turned by 180 degrees, which equals a flip in y.
    bool fx = flipX != mirror, fy = flipY;
    Vec2 pv = sprite_->pivot;
    float w = sz.x * sx, h = sz.y * sy;  // world units

    if (std::abs(angle) < 0.01f) {
        // Axis aligned; with mirroring the picture flips around the pivot.
        Vec2 pos = m.t;
        // With pivot 0.25 and w = 4 the left edge lies 1 unit left of the position, or 3 units
        // when flipped.
        float left = pos.x - (fx ? (1 - pv.x) : pv.x) * w;
        float bottom = pos.y - pv.y * h;
        if (!tiled_) {
            Vec2 tl = view.ToScreen({left, bottom + h});
            device.DrawSpriteSource(*sprite_, sprite_->source, {tl.x, tl.y, w * view.ppu, h * view.ppu}, color, fx, fy, 0);
            return;
        }
        // Tiled: whole copies of the sprite, the last one cut; only those in view.
        Vec2 tile = sprite_->sizeInUnits();
        float tw = tile.x * sx, th = tile.y * sy;
        if (tw <= 0 || th <= 0) return;
        // The small subtraction absorbs rounding: a ratio of 3.00001 gives 3 tiles, not a fourth
        // sliver.
        int nx = static_cast<int>(std::ceil(w / tw - 1e-4f)), ny = static_cast<int>(std::ceil(h / th - 1e-4f));
        int ix0 = std::max(0, static_cast<int>(std::floor((view.world.x - left) / tw)));
        int ix1 = std::min(nx - 1, static_cast<int>(std::floor((view.world.x + view.world.w - left) / tw)));
        int iy0 = std::max(0, static_cast<int>(std::floor((view.world.y - bottom) / th)));
        int iy1 = std::min(ny - 1, static_cast<int>(std::floor((view.world.y + view.world.h - bottom) / th)));
        for (int iy = iy0; iy <= iy1; ++iy)
            for (int ix = ix0; ix <= ix1; ++ix) {
                // With w = 2.5 and tw = 1, the tile at ix = 2 is 0.5 wide and fu is 0.5, so half
                // the source is drawn at unchanged scale.
                float cw = std::min(tw, w - ix * tw), ch = std::min(th, h - iy * th);
                float fu = cw / tw, fv = ch / th;
                // Rows count up from the bottom; a cut tile keeps its lower part.
                Rect src{sprite_->source.x, sprite_->source.y + (1 - fv) * sprite_->source.h, fu * sprite_->source.w,
                         fv * sprite_->source.h};
                // A flipped tile shows its source's right side on the left, so the part to keep is
                // taken from the right end.
                if (fx) src.x = sprite_->source.x + (1 - fu) * sprite_->source.w;
                Vec2 tl = view.ToScreen({left + ix * tw, bottom + iy * th + ch});
                device.DrawSpriteSource(*sprite_, src, {tl.x, tl.y, cw * view.ppu, ch * view.ppu}, color, fx, fy, 0);
            }
        return;
    }
    // Turned: SDL turns around the rectangle's centre, so place that.
    Vec2 centerLocal{(0.5f - pv.x) * sz.x, (0.5f - pv.y) * sz.y};
    // ax was negated above, so the offset along it is negated too; the two cancel and the centre
    // stays where the transform puts it.
    if (mirror) centerLocal.x = -centerLocal.x;
    Vec2 axn = ax / sx, ayn = ay / sy;
    Vec2 center = m.t + axn * (centerLocal.x * sx) + ayn * (centerLocal.y * sy);
    Vec2 sc = view.ToScreen(center);
    float pw = w * view.ppu, ph = h * view.ppu;
    // World y points up and screen y down, so a counterclockwise turn in the world needs the
    // opposite sign for SDL.
    device.DrawSpriteSource(*sprite_, sprite_->source, {sc.x - pw / 2, sc.y - ph / 2, pw, ph}, color, fx, fy, -angle);
}

void SpriteRenderer::OnEnable() { WorldIndex::Get().Add(this); }
void SpriteRenderer::OnDisable() { WorldIndex::Get().Remove(this); }
// The index holds a raw pointer, so it must be dropped here; after OnDisable this call does
// nothing.
SpriteRenderer::~SpriteRenderer() { WorldIndex::Get().Remove(this); }

NABBER_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    // Sprite and size go through their setters, so a value set on an already indexed component
    // also refreshes its bounds.
    t.Property("sprite", &SpriteRenderer::SetSprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Property("size", &SpriteRenderer::SetSize)
        .Property("tiled", &SpriteRenderer::SetTiled)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine

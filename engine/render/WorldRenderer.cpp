/*
 * Builds a frame in layers: clear, world things, light map, optional collider outlines, then the
 * screen layers over everything. World things come from WorldIndex already limited to the camera's
 * rectangle and sorted, so the drawing loop keeps that order. The light map is made only when a
 * light is enabled and the summed ambient leaves some channel below full. Screen layers sit in one
 * shared list of raw pointers, so a layer has to be removed before it is destroyed.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/WorldIndex.h"

namespace engine {
namespace {
std::vector<ScreenLayer*>& Layers() {
    static std::vector<ScreenLayer*> v;
    return v;
}

// F3: every collider in view, unlit, over the world. Triggers green, moving
// bodies yellow, the building red.
void DrawColliderOutlines(SdlRenderDevice& device, const WorldView& view) {
    for (const auto& s : PhysicsDebug::Shapes(view.world)) {
        Color c = s.isTrigger ? Color{0.2f, 1, 0.3f, 1} : s.hasRigidbody ? Color{1, 0.9f, 0.2f, 1} : Color{1, 0.3f, 0.3f, 1};
        for (int i = 0; i < 4; ++i) device.DrawLine(view.ToScreen(s.corners[i]), view.ToScreen(s.corners[(i + 1) % 4]), c);
    }
}
}  // namespace

void ScreenLayers::Add(ScreenLayer* layer) {
    auto& v = Layers();
    if (std::find(v.begin(), v.end(), layer) == v.end()) v.push_back(layer);
}
void ScreenLayers::Remove(ScreenLayer* layer) {
    auto& v = Layers();
    v.erase(std::remove(v.begin(), v.end(), layer), v.end());
}
void ScreenLayers::DrawAll(RenderDevice& device) {
    // A copy: a layer may add or remove layers while drawing.
    std::vector<ScreenLayer*> v = Layers();
    // Stable, so layers of equal order draw in the order they were added.
    std::stable_sort(v.begin(), v.end(), [](ScreenLayer* a, ScreenLayer* b) { return a->screenOrder() < b->screenOrder(); });
    // Each layer is looked up again in the live list, since an earlier one may have removed it;
    // one added meanwhile waits for the next DrawAll.
    for (auto* l : v)
        if (std::find(Layers().begin(), Layers().end(), l) != Layers().end()) l->DrawScreen(device);
}

// Sums colour times intensity over the enabled global lights and caps each channel at 1: greys of
// 0.4 at intensities 1 and 0.5 give 0.6. With lights but no global one the result is black.
// hasLights reports enabled lights of any type.
Color WorldRenderer::Ambient(bool* hasLights) {
    Color amb{0, 0, 0, 1};
    bool any = false, global = false;
    for (auto* l : Light2D::active()) {
        if (!l->isActiveAndEnabled()) continue;
        any = true;
        if (l->lightType != LightType::Global) continue;
        global = true;
        float k = std::max(0.0f, l->intensity);
        amb.r += l->color.r * k, amb.g += l->color.g * k, amb.b += l->color.b * k;
    }
    if (hasLights) *hasLights = any;
    if (!any) return Color::White();
    (void)global;
    return {std::min(amb.r, 1.0f), std::min(amb.g, 1.0f), std::min(amb.b, 1.0f), 1};
}

WorldRenderer::Stats WorldRenderer::RenderFrame(SdlRenderDevice& device) {
    Stats st;
    device.BeginFrame();
    Camera* cam = Camera::main();
    // Without a camera there is no view, but screen layers still draw over black and the stats
    // stay zero.
    if (!cam || !cam->isActiveAndEnabled()) {
        device.Clear(Color::Black());
        ScreenLayers::DrawAll(device);
        return st;
    }
    device.Clear(cam->backgroundColor);
    int w = device.width(), h = device.height();
    WorldView view;
    view.screenW = w;
    view.screenH = h;
    view.ppu = cam->PixelsPerUnit(w, h);
    view.cameraPos = cam->transform()->position();
    view.world = cam->ViewRect(w, h);

    static std::vector<WorldDrawable*> visible;
    WorldIndex::Get().Query(view.world, visible);
    for (auto* d : visible) d->Draw(device, view);
    st.drawn = static_cast<int>(visible.size());
    st.visited = WorldIndex::Get().lastVisited();

    bool hasLights = false;
    Color ambient = Ambient(&hasLights);
    // At full ambient the map is skipped, and the local lights with it.
    bool needMap = hasLights && (ambient.r < 1 || ambient.g < 1 || ambient.b < 1);
    if (needMap) {
        st.lightMap = true;
        device.BeginLightMap(ambient);
        for (auto* l : Light2D::active()) {
            // Global lights are already in the ambient colour; adding them here would count them
            // twice.
            if (!l->isActiveAndEnabled() || l->lightType == LightType::Global || l->intensity <= 0 || l->range <= 0) continue;
            Vec2 p = l->transform()->position();
            float r = l->range;
            // Lights out of view add nothing.
            if (p.x + r < view.world.x || p.x - r > view.world.x + view.world.w || p.y + r < view.world.y ||
                p.y - r > view.world.y + view.world.h)
                continue;
            Color c{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            float cone = l->lightType == LightType::Spot ? std::clamp(l->angle, 1.0f, 359.0f) : 360.0f;
            // Up turned by the rotation; like the hero's torch it ignores mirroring.
            float dir = 90.0f + l->transform()->rotation();
            // Range is in world units: 5 at 32 pixels per unit becomes a radius of 160 pixels.
            device.AddLight(view.ToScreen(p), r * view.ppu, c, cone, dir);
            ++st.lights;
        }
        device.EndLightMap();
    }
    if (PhysicsDebug::enabled) DrawColliderOutlines(device, view);
    ScreenLayers::DrawAll(device);
    return st;
}

}  // namespace engine

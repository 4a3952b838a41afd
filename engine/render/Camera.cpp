/*
 * Tracks the enabled cameras and converts between world units and screen pixels. Cameras join a
 * shared list in OnEnable and leave it in OnDisable, and Camera::main picks from that list. Screen
 * holds the window size that the conversions use by default, along with the full-screen callbacks,
 * which answer false until they are installed.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> v;
    return v;
}
int g_screenW = 1280, g_screenH = 720;
}  // namespace

namespace {
std::function<bool(bool)> g_setFullScreen;
std::function<bool()> g_isFullScreen;
}  // namespace

bool Screen::fullScreen() { return g_isFullScreen && g_isFullScreen(); }
bool Screen::SetFullScreen(bool on) { return g_setFullScreen && g_setFullScreen(on); }
bool Screen::hasFullScreenSwitch() { return static_cast<bool>(g_setFullScreen); }
void Screen::InstallFullScreenSwitch(std::function<bool(bool)> set, std::function<bool()> query) {
    g_setFullScreen = std::move(set);
    g_isFullScreen = std::move(query);
}

int Screen::width() { return g_screenW; }
int Screen::height() { return g_screenH; }
void Screen::SetSize(int w, int h) {
    // Zero or negative sizes are ignored and the last good size stays, so aspect never divides by
    // zero.
    if (w > 0 && h > 0) g_screenW = w, g_screenH = h;
}

Camera* Camera::main() {
    auto& v = Cameras();
    for (auto* c : v)
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    // With no tagged camera, the one enabled earliest stands in; null means none is enabled.
    return v.empty() ? nullptr : v.front();
}

void Camera::OnEnable() {
    auto& v = Cameras();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}
void Camera::OnDisable() {
    auto& v = Cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
// Takes the pointer out of the list even if the camera was never disabled, so main cannot return a
// destroyed camera.
Camera::~Camera() { OnDisable(); }

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::HalfHeight(int w, int h) const {
    float half = orthographicSize > 0.01f ? orthographicSize : 0.01f;
    // Widens the view when the window is too narrow for minimumWidth. With size 5, minimumWidth 20
    // and a 1280 x 720 window, 20 * 0.5 * 720 / 1280 = 5.625 replaces 5, and the view is exactly
    // 20 units wide.
    if (minimumWidth > 0 && w > 0 && h > 0) half = std::max(half, minimumWidth * 0.5f * static_cast<float>(h) / static_cast<float>(w));
    return half;
}
float Camera::HalfHeight() const { return HalfHeight(Screen::width(), Screen::height()); }

Rect Camera::ViewRect() const { return ViewRect(Screen::width(), Screen::height()); }
Rect Camera::ViewRect(int w, int h) const {
    Vec2 c = transform()->position();
    float halfH = HalfHeight(w, h), halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world, int w, int h) const {
    Vec2 c = transform()->position();
    float ppu = PixelsPerUnit(w, h);
    // World y grows upwards and screen y downwards, hence the subtraction; the camera's position
    // lands at the middle of the screen.
    return {(world.x - c.x) * ppu + w / 2.0f, h / 2.0f - (world.y - c.y) * ppu};
}
Vec2 Camera::WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(world, Screen::width(), Screen::height()); }

// The inverse of WorldToScreenPoint at the current screen size; a change to one formula needs the
// same change in the other.
Vec2 Camera::ScreenToWorldPoint(Vec2 s) const {
    Vec2 c = transform()->position();
    float ppu = PixelsPerUnit(Screen::width(), Screen::height());
    return {(s.x - Screen::width() / 2.0f) / ppu + c.x, (Screen::height() / 2.0f - s.y) / ppu + c.y};
}

NABBER_COMPONENT(Camera, "Camera") {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("minimumWidth", &Camera::minimumWidth)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine

/*
 * Keeps the enabled lights in a shared list, which active() hands out by reference, and registers
 * the light's type names and fields.
 */
#include "engine/render/Light2D.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace engine {
namespace {
std::vector<Light2D*>& Lights() {
    static std::vector<Light2D*> v;
    return v;
}
}  // namespace

const std::vector<Light2D*>& Light2D::active() { return Lights(); }

void Light2D::OnEnable() {
    auto& v = Lights();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}
void Light2D::OnDisable() {
    auto& v = Lights();
    // Removing keeps the others in their order, so the list stays sorted by when lights were
    // switched on.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
// The list holds raw pointers, so a light destroyed while enabled has to take itself out.
Light2D::~Light2D() { OnDisable(); }

NABBER_STARTUP {
    RegisterEnum<LightType>("LightType", {{"Global", LightType::Global}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
}

NABBER_COMPONENT(Light2D, "Light2D") {
    t.Field("lightType", &Light2D::lightType)
        .Field("intensity", &Light2D::intensity)
        .Field("range", &Light2D::range)
        .Field("color", &Light2D::color)
        .Field("angle", &Light2D::angle);
}

}  // namespace engine

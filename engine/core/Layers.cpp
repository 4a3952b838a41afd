/*
 * Translates between layer names, indices and bit masks through one process-wide table. Lookups
 * first run the installed loader, if there is one, so the names it sets are in place before a
 * result is given.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}
void (*g_loader)() = nullptr;
bool g_loaded = false;

void EnsureNames() {
    if (g_loaded || !g_loader) return;
    // Set before the call, so a loader that itself looks up a name does not start loading again.
    g_loaded = true;
    g_loader();
}
}  // namespace

void Layers::SetNameLoader(void (*load)()) {
    g_loader = load;
    g_loaded = false;
}

int Layers::NameToLayer(std::string_view name) {
    EnsureNames();
    // Unnamed layers hold empty strings, so an empty name would otherwise match one of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    EnsureNames();
    static const std::string none;
    return (layer >= 0 && layer < kCount) ? Names()[layer] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    EnsureNames();
    unsigned mask = 0;
    for (auto n : names) {
        // Unknown names add no bit; with the built-in names, Default (0) and Water (4) give 1 | 16
        // = 17.
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace engine

#pragma once
#include <string>
#include <string_view>

namespace engine {

// The 16 collision layers by name.
class Layers {
public:
    static constexpr int kCount = 16;
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    // The module that owns the names (collision, from its settings file)
    // installs a loader that runs once before the first lookup by name.
    static void SetNameLoader(void (*load)());
};

}  // namespace engine

// Stand-ins for the renderer's sprite library and screen layers, so the UI
// links and runs on its own (tests, builds without the renderer). They are
// weak: the renderer's own definitions replace them wherever it is linked.
#include <algorithm>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {
std::vector<ScreenLayer*>& FallbackLayers() {
    static std::vector<ScreenLayer*> layers;
    return layers;
}
}  // namespace

[[gnu::weak]] void ScreenLayers::Add(ScreenLayer* layer) {
    auto& l = FallbackLayers();
    if (std::find(l.begin(), l.end(), layer) == l.end()) l.push_back(layer);
}

[[gnu::weak]] void ScreenLayers::Remove(ScreenLayer* layer) { std::erase(FallbackLayers(), layer); }

[[gnu::weak]] void ScreenLayers::DrawAll(RenderDevice& device) {
    auto l = FallbackLayers();
    std::stable_sort(l.begin(), l.end(), [](ScreenLayer* a, ScreenLayer* b) { return a->screenOrder() < b->screenOrder(); });
    for (ScreenLayer* s : l) s->DrawScreen(device);
}

[[gnu::weak]] SpritePtr SpriteLibrary::Get(const std::string&) { return nullptr; }

[[gnu::weak]] std::vector<SpritePtr> SpriteLibrary::Folder(const std::string&) { return {}; }

[[gnu::weak]] void FieldCodec<SpritePtr>::Read(const Data& d, SpritePtr& out, LoadContext& ctx) {
    if (d.isNull()) {
        out = nullptr;
        return;
    }
    ExpectKind(d, Data::Kind::String, ctx);
    out = SpriteLibrary::Get(d.asString());
    if (!out) ctx.Fail("unknown sprite \"" + d.asString() + "\"");
}

}  // namespace engine

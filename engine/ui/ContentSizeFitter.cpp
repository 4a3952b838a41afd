/*
 * Sets an element's height to that of its text. Enabled fitters wait in a shared list, and
 * Canvas::DrawScreen calls FitAll before placing graphics, so new heights count in the same frame.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextFit.h"

namespace engine {
namespace {
std::vector<ContentSizeFitter*>& Fitters() {
    static std::vector<ContentSizeFitter*> v;
    return v;
}
}  // namespace

void ContentSizeFitter::OnEnable() {
    if (registered_) return;
    registered_ = true;
    Fitters().push_back(this);
}

void ContentSizeFitter::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    std::erase(Fitters(), this);
}

// Needs a UIRect on this object and a text to measure; otherwise nothing changes. An empty text
// gives minHeight alone, without padding.
void ContentSizeFitter::Fit(RenderDevice& device, float scale) {
    UIRect* rect = gameObject()->GetComponent<UIRect>();
    Text* t = text.get();
    // A height stretched between anchors follows its parent, not its content.
    if (!rect || !t || scale <= 0 || rect->anchorMin.y != rect->anchorMax.y) return;
    float height = minHeight;
    if (!t->text.empty()) {
        const float width = LayoutScreenRect(t->gameObject()).w;
        const int px = t->PixelSize(scale);
        // Wrapped at its full size; the height is what the panel gives it.
        TextFit fit = FitText(device, t->text, px, px, {width, 1e6f}, t->wrap);
        // Pixels go back to canvas units, rounded up so no line is cut: 50 pixels at scale 1.5
        // become 34, plus padding.
        height = std::max(height, std::ceil(fit.size.y / scale) + padding);
    }
    // With both y anchors equal the span is zero, so sizeDelta.y is the height itself.
    rect->sizeDelta.y = height;
}

// Fitters under other canvases are skipped, as their scale may differ.
void ContentSizeFitter::FitAll(const Canvas& canvas, RenderDevice& device, float scale) {
    for (ContentSizeFitter* f : Fitters())
        if (f->isActiveAndEnabled() && f->gameObject()->GetComponentInParent<Canvas>() == &canvas) f->Fit(device, scale);
}

NABBER_COMPONENT(ContentSizeFitter, "ContentSizeFitter") {
    t.Field("text", &ContentSizeFitter::text)
        .Field("padding", &ContentSizeFitter::padding)
        .Field("minHeight", &ContentSizeFitter::minHeight);
}

}  // namespace engine

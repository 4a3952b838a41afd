#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Canvas;
class Text;

// Sizes its object's UIRect (a window's panel) to a text inside it: the
// height becomes the text's wrapped height plus "padding" (the panel's title,
// margins and buttons), never under "minHeight". The text keeps its width, so
// it wraps as it would; the fit is worked out as the canvas draws.
class ContentSizeFitter : public Component {
public:
    Ref<Text> text;
    float padding = 0;
    float minHeight = 0;

    // Sets the height for the text as drawn on this device at this scale (pixels per canvas unit).
    void Fit(RenderDevice& device, float scale);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

    // Fits every enabled fitter under the canvas.
    static void FitAll(const Canvas& canvas, RenderDevice& device, float scale);

private:
    bool registered_ = false;
};

}  // namespace engine

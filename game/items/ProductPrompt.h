#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

// The purchase prompt's answers. When it opens it shows the product in the
// cart: its picture and what it credits for how many coins.
class ProductPrompt : public engine::Component {
public:
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> description;

    void Start() override;
    // Closed without an answer (Escape, a scene change): the purchase is off.
    void OnDestroy() override;
    void Yes();
    void No();
};

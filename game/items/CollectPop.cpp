#include "items/CollectPop.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/WorldText.h"

engine::GameObject* CollectPop::Pop(int32_t value) {
    engine::GameObject* go = engine::NewObject("Pop", transform()->parent());
    go->transform()->SetPosition(transform()->position());
    auto* text = go->AddComponent<engine::WorldText>();
    // GCC 12 reports memcpy overlap inside std::string when text is put before
    // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
    NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
    text->SetText("+" + engine::Format::N0(value));
    NABBER_GCC_IGNORE_END
    text->fontSize = fontSize;
    text->color = color;
    text->sortingOrder = 20;  // over the hero and the floor
    auto* motion = go->AddComponent<RisingText>();
    motion->rise = rise;
    motion->seconds = seconds;
    return go;
}

void RisingText::Start() {
    from_ = transform()->localPosition();
    if (auto* text = gameObject()->GetComponent<engine::WorldText>()) color_ = text->color;
}

void RisingText::Update() {
    // Game time: the pop stands still while the game is paused.
    age_ += engine::Time::deltaTime;
    // A duration of zero or less counts as finished, which avoids the division and removes the pop
    // on its first update.
    const float t = seconds > 0 ? std::min(1.0f, age_ / seconds) : 1.0f;
    // Quick at first, easing out as it fades.
    const float eased = 1 - (1 - t) * (1 - t);
    // Halfway through, t = 0.5 gives eased = 0.75, so a rise of 1.2 has already covered 0.9 units.
    transform()->SetLocalPosition({from_.x, from_.y + rise * eased});
    if (auto* text = gameObject()->GetComponent<engine::WorldText>()) {
        engine::Color c = color_;
        c.a = color_.a * (1 - t);
        text->color = c;
    }
    if (t >= 1) engine::Destroy(gameObject());
}

NABBER_COMPONENT(CollectPop, "CollectPop") {
    t.Field("color", &CollectPop::color)
        .Field("fontSize", &CollectPop::fontSize)
        .Field("rise", &CollectPop::rise)
        .Field("seconds", &CollectPop::seconds);
}
NABBER_COMPONENT(RisingText, "RisingText") { t.Field("rise", &RisingText::rise).Field("seconds", &RisingText::seconds); }

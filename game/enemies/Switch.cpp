/*
 * Deactivates the linked object at the first touch and then destroys itself; a missing link is
 * logged at start.
 */
#include "enemies/Switch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

void Switch::Start() {
    if (!switchObject) engine::Log::Error("Switch \"" + gameObject()->name() + "\" has no switchObject");
}

void Switch::OnTriggerEnter2D(engine::Collider2D&) {
    // With no target the switch is still used up.
    if (auto* target = switchObject.get()) target->SetActive(false);
    engine::Runtime::Get().Destroy(gameObject());
}

NABBER_COMPONENT(Switch, "Switch") { t.Base("aItem").Field("switchObject", &Switch::switchObject); }

/*
 * Switches the coil's children and sprite off and on as MSG_Emp messages arrive. Awake subscribes
 * and OnDestroy unsubscribes, while off_ holds the state last applied.
 */
#include "enemies/TeslaCoil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/MessageBus.h"

void TeslaCoil::Awake() {
    aEnemy::Awake();
    MsgBus::MessageBus::Instance().Subscribe<MSG_Emp>(this, &TeslaCoil::HandleEmp);
    subscribed_ = true;
}

void TeslaCoil::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_Emp>(this, &TeslaCoil::HandleEmp);
    subscribed_ = false;
}

// Stays subscribed while off, so the end of the EMP brings it back. The coil
// itself stays in sight, dark; its arc goes.
void TeslaCoil::HandleEmp(const MSG_Emp& emp) {
    // A repeated message must stop here: a second switch-off would store offSprite as onSprite_,
    // and the coil would stay dark afterwards.
    if (emp.empActive == off_) return;
    off_ = emp.empActive;
    // Filled at the first EMP that finds children, then kept, so each part meets the same
    // EmpSwitch going off and coming back.
    if (off_ && parts_.empty()) {
        engine::Transform* t = transform();
        for (int i = 0; i < t->childCount(); ++i) parts_.push_back({t->GetChild(i)->gameObject(), EmpSwitch()});
    }
    for (auto& [part, sw] : parts_)
        if (engine::GameObject* go = part.get()) sw.Apply(go, off_);
    if (auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>(); sprite && offSprite) {
        if (off_) onSprite_ = sprite->sprite();
        sprite->SetSprite(off_ ? offSprite : onSprite_);
    }
}

NABBER_COMPONENT(TeslaCoil, "TeslaCoil") { t.Base("aEnemy").Field("offSprite", &TeslaCoil::offSprite); }

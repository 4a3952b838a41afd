#include "enemies/TeslaCoil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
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

// Stays subscribed while off, so the end of the EMP brings it back.
void TeslaCoil::HandleEmp(const MSG_Emp& emp) { emp_.Apply(gameObject(), emp.empActive); }

NABBER_COMPONENT(TeslaCoil, "TeslaCoil") { t.Base("aEnemy"); }

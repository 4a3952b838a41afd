#pragma once
#include "enemies/EmpSwitch.h"
#include "enemies/aEnemy.h"

struct MSG_Emp;

// A coil whose arc (whatever its template hangs on it) an EMP switches off
// with the whole object, and back on when the EMP ends. A coil this level
// never switched on stays off.
class TeslaCoil : public aEnemy {
public:
    void HandleEmp(const MSG_Emp& emp);

    void Awake() override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
    EmpSwitch emp_;
};

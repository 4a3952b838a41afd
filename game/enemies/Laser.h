#pragma once
#include "enemies/EmpSwitch.h"
#include "items/aItem.h"

struct MSG_Emp;

// A turning laser beam: it stuns the hero once, even an invisible one, and
// is gone. An EMP switches it off until the EMP ends; it turns on from the
// angle it had.
class Laser : public aItem {
public:
    float rotationSpeed = 0;  // degrees per second of game time; the sign is the direction
    float stunLength = 1;     // seconds
    bool isStackable = true;

    void HandleEmp(const MSG_Emp& emp);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
    EmpSwitch emp_;
};

#include "player/Flashlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "player/PlayerController.h"

void Flashlight::SetActive(bool active) { gameObject()->SetActive(active); }

void Flashlight::FlipFlashlight(PlayerController& playerController) {
    // Only the z angle exists in 2D; x and y are kept as last written.
    euler[2] = playerController.transform()->localScale().x < 0 ? 90.0f : 270.0f;
    transform()->SetLocalRotation(euler[2]);
}

void Flashlight::LateUpdate() {
    if (PlayerController* pc = follow.get()) FlipFlashlight(*pc);
}

NABBER_COMPONENT(Flashlight, "Flashlight") {
    t.Field("follow", &Flashlight::follow).Action("SetActive", &Flashlight::SetActive);
}

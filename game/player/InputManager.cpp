/*
 * Copies one frame of the input source into inputValues, using either the keys or the pad. The
 * source must advance once per frame, so a flag tells GetCurrentInputs whether BeginFrame has
 * already done it.
 */
#include "player/InputManager.h"

#include "foundation/Globals.h"
#include "player/KeyBindings.h"

// The virtual gamepad follows the player's keys from the level's first frame.
InputManager::InputManager() : source_(MakeDefaultInputSource()) { KeyBindings::ApplyToGamepad(); }
InputManager::InputManager(std::shared_ptr<InputSource> source) : source_(std::move(source)) {
    if (!source_) source_ = std::make_shared<DeviceInputSource>();
    KeyBindings::ApplyToGamepad();
}

void InputManager::BeginFrame() {
    source_->BeginFrame();
    begun_ = true;
}

void InputManager::GetCurrentInputs() {
    if (!begun_) source_->BeginFrame();
    // Clearing the flag makes each BeginFrame good for one read; a second read without it advances
    // the source again.
    begun_ = false;
    if (Globals::ForceKeyboardInput)
        GetKeyboardInputs();
    else
        GetControlInputs();
}

void InputManager::GetKeyboardInputs() {
    inputValues.leftInput = source_->KeyHeld(HeroKey::Left);
    inputValues.rightInput = source_->KeyHeld(HeroKey::Right);
    inputValues.jumpInput = source_->KeyPressed(HeroKey::Space);
    inputValues.verticalUpInput = source_->KeyHeld(HeroKey::Up);
    inputValues.verticalDownInput = source_->KeyHeld(HeroKey::Down);
}

void InputManager::GetControlInputs() {
    inputValues.leftInput = source_->PadHeld(PadButton::LeftShoulder);
    inputValues.rightInput = source_->PadHeld(PadButton::RightShoulder);
    // Jump stays true for as long as the pad button is held, whereas the keyboard reports it only
    // on the press.
    inputValues.jumpInput = source_->PadHeld(PadButton::A);
}

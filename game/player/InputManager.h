#pragma once
#include <memory>

#include "player/InputSource.h"
#include "player/InputValues.h"

// Reads the hero's inputs once per frame into inputValues, from the keyboard
// or from the on-screen controls and gamepad (Globals::ForceKeyboardInput).
class InputManager {
public:
    InputManager();
    // Reads from another source (a script, a recorder, a test's fake).
    explicit InputManager(std::shared_ptr<InputSource> source);

    InputValues inputValues;

    // Advances the source by one frame. The level calls it every frame, paused
    // or not, so a script's frames are the level's frames and a script can
    // resume a pause; GetCurrentInputs then reads that frame.
    void BeginFrame();
    // Fills inputValues; advances the source first unless BeginFrame did.
    void GetCurrentInputs();
    void GetKeyboardInputs();
    // The vertical inputs are not written: ladders and dropping through need the keyboard.
    void GetControlInputs();

    InputSource& source() { return *source_; }
    void SetSource(std::shared_ptr<InputSource> s) { source_ = std::move(s); }

private:
    std::shared_ptr<InputSource> source_;
    bool begun_ = false;
};

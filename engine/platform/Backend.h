#pragma once
#include <string>

namespace engine {

// What the frame loop needs of a platform: events in, a frame time, pictures out.
class Backend {
public:
    virtual ~Backend() = default;
    // Reads input and window events; false once the player closed the game.
    virtual bool PumpEvents() = 0;
    // Real seconds this frame lasted.
    virtual float FrameSeconds() = 0;
    virtual void Render() {}
    virtual bool SaveScreenshot(const std::string& path) { return false; }
    virtual bool headless() const = 0;
};

// No window, no audio device, a fixed frame time of 1/60 s.
class HeadlessBackend : public Backend {
public:
    bool PumpEvents() override { return true; }
    float FrameSeconds() override { return 1.0f / 60.0f; }
    bool headless() const override { return true; }
};

}  // namespace engine

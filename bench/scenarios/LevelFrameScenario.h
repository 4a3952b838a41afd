#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class FlyingPlatform;

// One 60 Hz frame of a level in play: level 95 (dark, so every kind of guard
// walks; hazards as the floors place them, the flying platforms chasing once
// the loot is taken), the hero running left and right and dropping down the
// building. Shared by the native benchmark and the browser build's timing
// page, so both measure the same frames.
class LevelFrameScenario {
public:
    static constexpr int kLevel = 95;

    // Loads the level with this many floors and plays past its start (the
    // building stands, the camera has settled). Empty on success, else why not.
    std::string Start(int floors);
    // One frame: the hero's keys for it, then the runtime's tick.
    void Frame();
    // Ends the level and puts the game's statics back.
    void Stop();

    // False once the level has ended (the measurement would be of another scene).
    bool InLevel() const;
    int floors() const;
    int heroFloor() const;
    size_t objects() const;
    size_t platforms() const { return platforms_.size(); }

private:
    engine::Ref<engine::GameObject> hero_;
    std::vector<engine::Ref<FlyingPlatform>> platforms_;
    int frame_ = 0;
};

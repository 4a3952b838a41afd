#pragma once
#include <vector>

// The one writer of the world's time scale. The pause, a window that holds
// the game and the time machine each state their cause; the scale follows
// from all of them (0 while paused or held, a quarter under a time machine,
// else 1), so ending one cause never undoes another.
class WorldClock {
public:
    static constexpr float kTimeMachineScale = 0.25f;

    static void SetPaused(bool paused);
    static void SetTimeMachine(bool running);
    // A window that holds the game until it closes; the key is the window.
    static void Hold(const void* window);
    static void Release(const void* window);

    static bool Paused() { return paused_; }
    static bool Held() { return !holders_.empty(); }
    static bool TimeMachine() { return timeMachine_; }
    // The scale the causes make.
    static float Scale();

    // The level is gone: nothing it started holds the clock any longer.
    static void Reset();

private:
    static void Apply();
    static inline bool paused_ = false;
    static inline bool timeMachine_ = false;
    static inline std::vector<const void*> holders_;
};

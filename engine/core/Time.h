#pragma once

namespace engine {

// Frame clocks. Scaled values follow timeScale (0 freezes them); unscaled and
// real-time values do not. During FixedUpdate, deltaTime is fixedDeltaTime.
struct Time {
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1;
    static inline float time = 0;
    static inline float fixedTime = 0;
    static inline float unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    // Set by a windowed backend: realtimeSinceStartup then reads the wall
    // clock, so stalls and capped frames still count. Unset, it is the sum of
    // the frame times (headless runs stay repeatable).
    static inline double (*realClock)() = nullptr;
    static inline int frameCount = 0;
    static inline int maxFixedStepsPerFrame = 8;
    static inline bool inFixedStep = false;
    // The longest frame the backend hands on: a stall (a dragged window, a
    // breakpoint) becomes frames of this length, never one huge step.
    static constexpr float maximumDeltaTime = 0.1f;
    // The shortest frame a window runs: with vsync off or on a display faster
    // than 144 Hz the backend waits for the rest, so the hero's per-frame
    // rules (his jump's length shrinks above that) stay within what the
    // floor checks assume.
    static constexpr float minimumDeltaTime = 1.0f / 144.0f;

    // Frame time divided by the time scale, a scale of 0 counting as 1: what
    // real-time movement uses so it keeps its speed under slow motion.
    static float realDeltaTime() { return timeScale == 0 ? deltaTime : deltaTime / timeScale; }
};

}  // namespace engine

#pragma once

// The player's wish for softer flashes (the lightning, the alarm light), kept
// as the integer preference "ReducedFlashing" (1 on, 0 or missing off).
class FlashingPreference {
public:
    static constexpr const char* Key = "ReducedFlashing";
    static bool ReducedFlashing();
    static void SetReducedFlashing(bool on);
};

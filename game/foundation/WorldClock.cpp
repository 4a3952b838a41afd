/*
 * Each setter records its own cause, then recomputes engine::Time::timeScale from all causes
 * together, so they may begin and end in any order.
 */
#include "foundation/WorldClock.h"

#include <algorithm>

#include "engine/core/Time.h"

float WorldClock::Scale() {
    if (paused_ || !holders_.empty()) return 0;
    return timeMachine_ ? kTimeMachineScale : 1;
}

void WorldClock::Apply() { engine::Time::timeScale = Scale(); }

void WorldClock::SetPaused(bool paused) {
    paused_ = paused;
    Apply();
}

void WorldClock::SetTimeMachine(bool running) {
    timeMachine_ = running;
    Apply();
}

void WorldClock::Hold(const void* window) {
    // A window already in the list is not added again, so one Release frees it however often it
    // called Hold.
    if (window && std::find(holders_.begin(), holders_.end(), window) == holders_.end()) holders_.push_back(window);
    Apply();
}

void WorldClock::Release(const void* window) {
    std::erase(holders_, window);
    Apply();
}

void WorldClock::Reset() {
    paused_ = false;
    timeMachine_ = false;
    holders_.clear();
    Apply();
}

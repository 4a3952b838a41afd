/*
 * Checks how frame time turns into fixed steps, timed callbacks and coroutine waits, with the time
 * scale changed or set to zero. Tests feed frames of known length and count what ran. Waits come
 * in a scaled and a real form, and both end when their owner is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Counts hook calls and keeps the delta seen in the last Update; -1 means none has run yet.
struct Counter : Component {
    int fixed = 0, updates = 0;
    float lastDelta = -1;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; lastDelta = Time::deltaTime; }
};
class TimeTest : public testsupport::EngineTest {};
}  // namespace

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    auto* c = NewObject("c")->AddComponent<Counter>();
    Frames(60, 0.02f);  // one step a frame at scale 1
    EXPECT_EQ(c->fixed, 60);
    c->fixed = 0;
    Time::timeScale = 0.25f;
    Frames(60, 0.02f);
    // 60 frames of 0.02 s at scale 0.25 make 0.3 s of scaled time, which is 15 steps of 0.02 s.
    EXPECT_EQ(c->fixed, 15);
    EXPECT_FLOAT_EQ(c->lastDelta, 0.005f);
    EXPECT_FLOAT_EQ(Time::realDeltaTime(), 0.02f);
    c->fixed = 0;
    Time::timeScale = 0;
    Frames(60, 0.02f);
    EXPECT_EQ(c->fixed, 0);
    // Update ran in all three runs of 60 frames, even at scale zero, where no fixed step did.
    EXPECT_EQ(c->updates, 180);
    EXPECT_FLOAT_EQ(Time::realDeltaTime(), 0.0f);
}

// A window's backend lends its wall clock: a stall longer than the capped
// frame still counts in the real time since start-up.
TEST_F(TimeTest, RealTimeFollowsTheWallClockWhenOneIsSet) {
    // Static, so the lambda below can read it without a capture.
    static double wall = 0;
    Time::realClock = [] { return wall; };
    wall = 5.0;
    Frames(1, 0.1f);
    // The total follows the clock's 5 seconds, while the frame's own delta stays at the 0.1 passed
    // in.
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup, 5.0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    // Without a clock the total goes on from 5.0 by adding frame time. Clearing it also keeps it
    // from affecting later tests.
    Time::realClock = nullptr;
    Frames(1, 0.1f);
    EXPECT_NEAR(Time::realtimeSinceStartup, 5.1, 1e-6);
}

TEST_F(TimeTest, LongFrameRunsABoundedNumberOfSteps) {
    auto* c = NewObject("c")->AddComponent<Counter>();
    // Five seconds would hold 250 steps of 0.02 s; the limit cuts this short.
    Runtime::Get().Tick(5.0f);
    EXPECT_EQ(c->fixed, Time::maxFixedStepsPerFrame);
}

TEST_F(TimeTest, ScaledAndRealWaits) {
    auto* owner = NewObject("c")->AddComponent<Counter>();
    int scaled = 0, real = 0;
    Runtime::Get().After(owner, 1.0f, [&] { ++scaled; });
    // The trailing true makes this wait count real time, so it fires while the scale is zero.
    Runtime::Get().After(owner, 1.0f, [&] { ++real; }, true);
    Time::timeScale = 0;
    // 61 frames of 1/60 s come to about 1.017 s, just past the one second wait.
    Frames(61, 1.0f / 60);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::timeScale = 1;
    Frames(61, 1.0f / 60);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TimeTest, WaitEndsWithItsOwner) {
    GameObject* go = NewObject("c");
    auto* owner = go->AddComponent<Counter>();
    int fired = 0;
    Runtime::Get().After(owner, 0.5f, [&] { ++fired; });
    Destroy(go);
    Frames(60);
    EXPECT_EQ(fired, 0);
}

namespace {
// The log is held by reference across the waits, so it must outlive the coroutine.
Coroutine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await WaitForSeconds{1.0f};
    log.push_back("after scaled");
    co_await WaitForSecondsRealtime(1.0f);
    log.push_back("after real");
}
}  // namespace

TEST_F(TimeTest, CoroutineWaitsAndStopsWithOwner) {
    std::vector<std::string> log;
    auto* owner = NewObject("c")->AddComponent<Counter>();
    Runtime::Get().StartCoroutine(owner, Steps(log));
    // Starting the coroutine runs it at once up to its first wait.
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frames(30);
    EXPECT_EQ(log.size(), 1u);
    Frames(31);
    EXPECT_EQ(log.back(), "after scaled");
    Time::timeScale = 0;
    Frames(61);
    EXPECT_EQ(log.back(), "after real");

    std::vector<std::string> log2;
    GameObject* go2 = NewObject("d");
    Runtime::Get().StartCoroutine(go2->AddComponent<Counter>(), Steps(log2));
    DestroyImmediate(go2);
    Time::timeScale = 1;
    Frames(200);
    // Only "begin" was logged: destroying the owner ended the coroutine at its first wait.
    EXPECT_EQ(log2.size(), 1u);
}

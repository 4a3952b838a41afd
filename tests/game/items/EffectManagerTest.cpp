/*
 * Checks how timed effects start, stack, count down and end, and what they change in the level
 * meanwhile. The tests hand effects to the fixture's manager, step frames at sixty to the second,
 * then read the manager's list, the level's values, the log or the message bus. Probes take the
 * place of real effects where only the calls and their order matter. Several tests stop a few
 * frames short of an expected end and then step past it, so an end that comes too early or too
 * late shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Light2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Adrenaline.h"
#include "items/Effect_Clock.h"
#include "items/Effect_Emp.h"
#include "items/Effect_Invis.h"
#include "items/Effect_Poison.h"
#include "items/Effect_Scared.h"
#include "items/Effect_Stunned.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/LevelFixture.h"

namespace {

// An effect that writes down when it starts and ends.
struct Probe : aEffect {
    Probe(EffectType t, float s, bool stack, std::vector<std::string>* log) : aEffect(t, s, stack), log(log) {}
    void StartEffect() override { log->push_back("start " + std::to_string(int(effectType))); }
    void EndEffect() override { log->push_back("end " + std::to_string(int(effectType))); }
    // Borrowed from the test, which owns the vector and compares it after stepping frames.
    std::vector<std::string>* log;
};

// A lit level with its effect queue and level light; the effects' log lines.
class EffectManagerTest : public testsupport::LevelTest {
protected:
    EffectManagerTest() : LevelTest(Parts{.level = 1, .effects = true, .light = true, .sound = false, .hero = false, .physics = false}) {}
    // Keeps only the lines that name an effect type and cuts each at its time, so the expected
    // strings need no timer values. A line without a time stays whole, since substr then gets npos
    // as its length.
    std::vector<std::string> EffectLines() const {
        std::vector<std::string> out;
        for (auto& t : log_.texts())
            if (t.find("Effect Type: ") != std::string::npos) out.push_back(t.substr(0, t.find(" - Time: ")));
        return out;
    }
    // A member, so it already captures when the test body starts, and each test begins with its
    // own.
    engine::LogCapture log_;
};

TEST_F(EffectManagerTest, ASecondInvisibilityAddsItsTimeAndTheEffectStartsAndEndsOnce) {
    effects->QueueEffect(std::make_unique<Effect_Invis>(5, true));
    EXPECT_FLOAT_EQ(Level().playerColor.a, 0.25f);
    Frames(60);  // one second
    effects->QueueEffect(std::make_unique<Effect_Invis>(5, true));
    ASSERT_EQ(effects->activeEffects.size(), 1u);
    EXPECT_NEAR(effects->FindEffect(EffectType::Invisibility)->effectTimer, 9, 1e-3);
    // Nine seconds are left, or 540 frames. These 530 leave about ten, and the next 20 pass the
    // end.
    Frames(60 * 8 + 50);
    EXPECT_NE(effects->FindEffect(EffectType::Invisibility), nullptr);
    Frames(20);
    EXPECT_EQ(effects->FindEffect(EffectType::Invisibility), nullptr);
    EXPECT_FLOAT_EQ(Level().playerColor.a, 1);
    EXPECT_EQ(EffectLines(), (std::vector<std::string>{"OXLUMEN-LOG - Starting Effect Type: Invisibility",
                                                       "OXLUMEN-LOG - Stacking Effect Type: Invisibility",
                                                       "OXLUMEN-LOG - Ending Effect Type: Invisibility"}));
}

TEST_F(EffectManagerTest, ANonStackableEffectMeetingItsTypeIsDroppedSilently) {
    std::vector<std::string> calls;
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Poison, 2, false, &calls));
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Poison, 7, false, &calls));
    ASSERT_EQ(effects->activeEffects.size(), 1u);
    // Still the first probe's 2: stacking would give 9 and replacing would give 7.
    EXPECT_FLOAT_EQ(effects->activeEffects[0]->effectTimer, 2);
    EXPECT_EQ(calls, std::vector<std::string>{"start 20"});
    // Only the first start is logged; the dropped effect leaves no stacking line.
    EXPECT_EQ(EffectLines().size(), 1u);
}

// The timers count real time: the world's time scale slows them not, a
// pause (time scale 0, so no frame time) stops them.
TEST_F(EffectManagerTest, TimersRunInRealTimeUnderSlowMotionAndStandStillWhilePaused) {
    effects->QueueEffect(std::make_unique<Effect_Clock>(2, true));
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.25f);
    Frames(115);
    ASSERT_NE(effects->FindEffect(EffectType::Clock), nullptr);
    // In scaled time 115 frames would use up only about 0.48 s and leave 1.52; in real time about
    // 0.08 is left.
    EXPECT_NEAR(effects->FindEffect(EffectType::Clock)->effectTimer, 2 - 115 / 60.0f, 1e-3);
    Frames(6);
    EXPECT_EQ(effects->FindEffect(EffectType::Clock), nullptr) << "2 s of real time";
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1);

    effects->QueueEffect(std::make_unique<Effect_Adrenaline>(2, true));
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1.5f);
    engine::Time::timeScale = 0;
    // Ten seconds' worth of frames, far more than the timer holds, yet it must not move at all.
    Frames(600);
    EXPECT_FLOAT_EQ(effects->FindEffect(EffectType::Adrenaline)->effectTimer, 2);
    engine::Time::timeScale = 1;
    // Two seconds are 120 frames; the extra one leaves room for rounding in the summed frame
    // times.
    Frames(121);
    EXPECT_EQ(effects->FindEffect(EffectType::Adrenaline), nullptr);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
}

TEST_F(EffectManagerTest, EmpPublishesOnceAtItsStartWithItsLengthAndOnceAtItsEnd) {
    std::vector<std::pair<bool, float>> seen;
    struct Listener {
        std::vector<std::pair<bool, float>>* seen;
        void On(const MSG_Emp& m) { seen->push_back({m.empActive, m.empLength}); }
    } listener{&seen};
    MsgBus::MessageBus::Instance().Subscribe<MSG_Emp>(&listener, &Listener::On);
    effects->QueueEffect(std::make_unique<Effect_Emp>(2, true));
    EXPECT_FLOAT_EQ(levelLight->intensity, 0.25f);
    Frames(30);
    effects->QueueEffect(std::make_unique<Effect_Emp>(2, true));  // stacking publishes nothing
    EXPECT_EQ(seen, (std::vector<std::pair<bool, float>>{{true, 2}}));
    // Half a second has passed, so stacking made the timer 1.5 + 2 = 3.5 s, or 210 frames. These
    // 205 stop five short of the end.
    Frames(60 * 3 + 25);
    EXPECT_EQ(seen.size(), 1u) << "the stacked time delays the end";
    Frames(10);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, float>>{{true, 2}, {false, 0}}));
    EXPECT_FLOAT_EQ(levelLight->intensity, 0.8f);
    EXPECT_EQ(EffectLines(), (std::vector<std::string>{"OXLUMEN-LOG - Starting Effect Type: EMP",
                                                       "OXLUMEN-LOG - Stacking Effect Type: EMP",
                                                       "OXLUMEN-LOG - Ending Effect Type: EMP"}));
    // The listener is a local registered by its address, so it has to leave the bus before the
    // test returns. It also keeps the next EMP out of the list.
    MsgBus::MessageBus::Instance().Unsubscribe<MSG_Emp>(&listener, &Listener::On);

    // On a dark level the end leaves the dim light as it is.
    Level().litLevel = false;
    // Set by hand to the level an EMP dims to, so a restore to 0.8 at the end would show.
    levelLight->SetIntensity(0.25f);
    effects->QueueEffect(std::make_unique<Effect_Emp>(0.5f, true));
    Frames(40);
    EXPECT_FLOAT_EQ(levelLight->intensity, 0.25f);
}

TEST_F(EffectManagerTest, EffectsEndingInOneFrameEndInListOrderAndAreGoneBeforeTheNext) {
    std::vector<std::string> calls;
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Afraid, 0.5f, true, &calls));
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Stunned, 0.5f, true, &calls));
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Clock, 5, true, &calls));
    // Exactly the half second of the first two probes, so both run out in the same frame while the
    // third has 4.5 s left. The numbers in the log are the effect types' enum values.
    Frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 21", "start 23", "start 3", "end 21", "end 23"}));
    ASSERT_EQ(effects->activeEffects.size(), 1u);
    EXPECT_EQ(effects->activeEffects[0]->effectType, EffectType::Clock);

    // A timer of 0 starts now and ends with the next frame.
    calls.clear();
    effects->QueueEffect(std::make_unique<Probe>(EffectType::Poison, 0, true, &calls));
    EXPECT_EQ(calls, std::vector<std::string>{"start 20"});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 20", "end 20"}));
}

// Each effect's own change, and the last writer winning.
TEST_F(EffectManagerTest, PoisonTintsGreenAndSlowsAndAnEarlierEndWinsOverIt) {
    effects->QueueEffect(std::make_unique<Effect_Poison>(2, true));
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    EXPECT_EQ(Level().playerColor, engine::Color(0.5f, 1, 0.5f, 1));
    effects->QueueEffect(std::make_unique<Effect_Adrenaline>(0.5f, true));
    // The effects write the multiplier outright and do not combine it: 1.5, not 0.5 * 1.5 = 0.75.
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1.5f);
    Frames(40);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1) << "adrenaline's end sets 1 while poison runs";
    EXPECT_NE(effects->FindEffect(EffectType::Poison), nullptr);
    // Poison has used 40 of its 120 frames, so 100 more pass its end and the tint returns to
    // white.
    Frames(100);
    EXPECT_EQ(Level().playerColor, engine::Color(1, 1, 1, 1));
    effects->QueueEffect(std::make_unique<Effect_Scared>(1, true));
    effects->QueueEffect(std::make_unique<Effect_Stunned>(1, true));
    EXPECT_NE(effects->FindEffect(EffectType::Afraid), nullptr);
    EXPECT_NE(effects->FindEffect(EffectType::Stunned), nullptr);
    // Read from an effect that is never queued, so the boost is already set on construction.
    EXPECT_EQ(Effect_Adrenaline(1, true).speedBoost, 1.5f);
}

}  // namespace

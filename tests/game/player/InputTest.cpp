#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "foundation/Globals.h"
#include "player/InputManager.h"
#include "support/EngineFixture.h"

namespace {

InputScript Script(const std::string& text) {
    InputScript s;
    std::string err;
    EXPECT_TRUE(s.Parse(text, "test.input", err)) << err;
    return s;
}

class InputTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        Globals::ForceKeyboardInput = false;
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }
};

TEST_F(InputTest, KeyboardReadingHoldsArrowsAndPressesSpaceOnce) {
    Globals::ForceKeyboardInput = true;
    InputManager im(std::make_shared<ScriptedInputSource>(Script("0-2 left right up down space\n")));
    im.GetCurrentInputs();
    EXPECT_TRUE(im.inputValues.leftInput && im.inputValues.rightInput);
    EXPECT_TRUE(im.inputValues.verticalUpInput && im.inputValues.verticalDownInput);
    EXPECT_TRUE(im.inputValues.jumpInput);
    im.GetCurrentInputs();
    EXPECT_FALSE(im.inputValues.jumpInput);  // still held, not pressed again
    EXPECT_TRUE(im.inputValues.leftInput);
    im.GetCurrentInputs();
    im.GetCurrentInputs();
    EXPECT_EQ(im.inputValues, InputValues{});
}

// The level's keys go up the frame after their last held one; BeginFrame
// moves the script on while the hero is not read (paused) and the next read
// takes that frame instead of moving on again.
TEST_F(InputTest, LevelKeysGoUpAfterTheirLastFrameAndBeginFrameAdvancesOnce) {
    Globals::ForceKeyboardInput = true;
    auto src = std::make_shared<ScriptedInputSource>(Script("1-2 escape\n3 r space\n"));
    InputManager im(src);
    std::string released;
    for (int frame = 0; frame < 6; ++frame) {
        im.BeginFrame();
        if (src->KeyReleased(HeroKey::Escape)) released += "escape@" + std::to_string(frame) + " ";
        if (src->KeyReleased(HeroKey::R)) released += "r@" + std::to_string(frame) + " ";
        if (frame == 3) {
            im.GetCurrentInputs();
            EXPECT_TRUE(im.inputValues.jumpInput) << "the frame BeginFrame moved to";
        }
    }
    EXPECT_EQ(released, "escape@3 r@4 ");
    EXPECT_EQ(src->frame(), 5);
}

TEST_F(InputTest, ControlReadingUsesTheGamepadAndNeverWritesTheVerticalInputs) {
    InputManager im(std::make_shared<ScriptedInputSource>(Script("0-1 lb rb a up down left\n")));
    im.inputValues.verticalDownInput = true;  // left over from an earlier keyboard frame
    im.GetCurrentInputs();
    EXPECT_TRUE(im.inputValues.leftInput);
    EXPECT_TRUE(im.inputValues.rightInput);
    EXPECT_TRUE(im.inputValues.jumpInput);
    EXPECT_FALSE(im.inputValues.verticalUpInput);
    EXPECT_TRUE(im.inputValues.verticalDownInput);  // kept, not read
    im.GetCurrentInputs();
    EXPECT_TRUE(im.inputValues.jumpInput);  // held A stays set every frame
}

// A held jump: the keyboard jumps once, the controls on every landing.
TEST_F(InputTest, HeldJumpJumpsOnEveryLandingOnlyWithTheControls) {
    struct Case { bool keyboard; const char* script; int minJumps, maxJumps; };
    for (Case c : {Case{false, "10-299 a", 4, 100}, Case{true, "10-299 space", 1, 1}}) {
        SCOPED_TRACE(c.script);
        engine::Runtime::Get().Reset();
        Globals::ForceKeyboardInput = c.keyboard;
        engine::Physics2D::ReloadSettings();
        heroworld::Floor(0);
        PlayerController* pc = heroworld::MakeHero({0, 0});
        InputManager im(std::make_shared<ScriptedInputSource>(Script(c.script)));
        int jumps = 0;
        MovementState last = pc->movementData.movementState;
        engine::Time::timeScale = 1;
        engine::Time::deltaTime = 1.0f / 60;
        for (int f = 0; f < 300; ++f) {
            im.GetCurrentInputs();
            pc->Run(im.inputValues);
            auto s = pc->movementData.movementState;
            if (s == MovementState::JUMPING && last != MovementState::JUMPING) ++jumps;
            last = s;
        }
        EXPECT_GE(jumps, c.minJumps);
        EXPECT_LE(jumps, c.maxJumps);
    }
}

TEST_F(InputTest, ScriptRangesAddUpAndEndHoldingNothing) {
    InputScript s = Script("# a run\n0-9 right\n5-6 space  # jump\n\n20 LB\n");
    EXPECT_EQ(s.At(0), KeyBit(HeroKey::Right));
    EXPECT_EQ(s.At(5), KeyBit(HeroKey::Right) | KeyBit(HeroKey::Space));
    EXPECT_EQ(s.At(15), 0);
    EXPECT_EQ(s.At(20), PadBit(PadButton::LeftShoulder));
    EXPECT_EQ(s.At(21), 0);
    EXPECT_EQ(s.lastFrame(), 20);

    // Taps: every N frames from the start of the range, its end included.
    InputScript taps = Script("0-60 every 30 space right\n");
    for (int f : {0, 30, 60}) EXPECT_EQ(taps.At(f), KeyBit(HeroKey::Space) | KeyBit(HeroKey::Right)) << f;
    for (int f : {1, 29, 31, 59, 61}) EXPECT_EQ(taps.At(f), 0) << f;
    ScriptedInputSource src(taps);
    int presses = 0;
    for (int f = 0; f <= 60; ++f) {
        src.BeginFrame();
        presses += src.KeyPressed(HeroKey::Space);
    }
    EXPECT_EQ(presses, 3);
}

TEST_F(InputTest, BadScriptsNameTheFileAndLine) {
    struct Case { const char* text; const char* message; };
    for (Case c : {Case{"0 right\nx-3 left\n", "test.input:2: bad frame range"},
                   Case{"7-3 left\n", "test.input:1: frame range '7-3' ends before it starts"},
                   Case{"1 jump\n", "test.input:1: unknown input 'jump'"},
                   Case{"99999999999 left\n", "test.input:1: bad frame"},
                   Case{"-1 left\n", "test.input:1: bad frame"},
                   Case{"0-9 every 0 left\n", "test.input:1: 'every' needs a number"},
                   Case{"0-9 every\n", "test.input:1: 'every' needs a number"}}) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.Parse(c.text, "test.input", err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(s.ranges().empty());
    }
}

TEST_F(InputTest, ARecordingReplaysTheSameFrames) {
    InputScript original = Script("0-3 right\n4 right space\n5-9 left down\n12-14 a lb\n");
    auto recorder = std::make_shared<RecordingInputSource>(std::make_unique<ScriptedInputSource>(original));
    for (int f = 0; f < 16; ++f) recorder->BeginFrame();
    InputScript replay = Script(recorder->ScriptText());
    for (int f = 0; f < 16; ++f) EXPECT_EQ(replay.At(f), original.At(f)) << "frame " << f;

    std::string err;
    std::string path = dataDir() + "/run.input";
    ASSERT_TRUE(recorder->Save(path, err)) << err;
    InputScript loaded;
    ASSERT_TRUE(loaded.Load(path, err)) << err;
    EXPECT_EQ(loaded.At(4), KeyBit(HeroKey::Right) | KeyBit(HeroKey::Space));
    EXPECT_FALSE(loaded.Load(dataDir() + "/missing.input", err));
    EXPECT_NE(err.find("missing.input"), std::string::npos);
}

}  // namespace

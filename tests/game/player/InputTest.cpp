#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "HeroWorld.h"
#include "foundation/Globals.h"
#include "player/InputManager.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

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

// The devices as a test plays them: per frame the keys and buttons held, and
// with PressBit the keys that went down in it (held or not by its end).
class LiveInput : public InputSource {
public:
    explicit LiveInput(std::map<int, InputBits> frames) : frames_(std::move(frames)) {}
    void BeginFrame() override { ++frame_; }
    bool KeyHeld(HeroKey k) const override { return (Now() & KeyBit(k)) != 0; }
    bool KeyPressed(HeroKey k) const override { return (Now() & PressBit(k)) != 0; }
    // Up in this frame: held before and not now, or pressed and let go within it.
    bool KeyReleased(HeroKey k) const override {
        bool before = At(frame_ - 1) & KeyBit(k), now = Now() & KeyBit(k), pressed = Now() & PressBit(k);
        return (before && (!now || pressed)) || (pressed && !now);
    }
    bool PadHeld(PadButton b) const override { return (Now() & PadBit(b)) != 0; }

private:
    InputBits Now() const { return At(frame_); }
    InputBits At(int frame) const {
        auto it = frames_.find(frame);
        return it == frames_.end() ? 0 : it->second;
    }
    std::map<int, InputBits> frames_;
    int frame_ = -1;
};

// Held from..to, pressed in its first frame, as a key goes down and stays.
void Hold(std::map<int, InputBits>& f, int from, int to, HeroKey k) {
    for (int i = from; i <= to; ++i) f[i] |= KeyBit(k);
    f[from] |= PressBit(k);
}

// A recording saved, loaded and replayed gives the same keys held and
// pressed and the same buttons held in every frame as the live run.
TEST_F(InputTest, ARecordingReplaysPressesExactly) {
    std::map<int, InputBits> live;
    live[10] = PressBit(HeroKey::Space);  // two taps, each within one frame, back to back
    live[11] = PressBit(HeroKey::Space);
    Hold(live, 20, 40, HeroKey::Space);
    live[30] |= PressBit(HeroKey::Space);  // let go and pressed again within frame 30
    live[45] = PressBit(HeroKey::Left);    // a tap of an arrow: pressed, never held
    Hold(live, 50, 52, HeroKey::Right);
    for (int f = 50; f <= 55; ++f) live[f] |= PadBit(PadButton::A);
    Hold(live, 60, 60, HeroKey::Up);
    Hold(live, 61, 61, HeroKey::Up);  // released and pressed between two frames
    live[64] = PressBit(HeroKey::Escape);  // a pause tap within one frame
    Hold(live, 66, 67, HeroKey::Escape);

    constexpr int kFrames = 70;
    RecordingInputSource recorder(std::make_unique<LiveInput>(live));
    LiveInput reference(live);
    for (int f = 0; f < kFrames; ++f) recorder.BeginFrame();
    std::string err, path = dataDir() + "/taps.input";
    ASSERT_TRUE(recorder.Save(path, err)) << err;
    InputScript script;
    ASSERT_TRUE(script.Load(path, err)) << err;

    ScriptedInputSource replay(script);
    for (int f = 0; f < kFrames; ++f) {
        reference.BeginFrame();
        replay.BeginFrame();
        for (int k = 0; k < int(HeroKey::Count); ++k) {
            EXPECT_EQ(replay.KeyHeld(HeroKey(k)), reference.KeyHeld(HeroKey(k))) << "frame " << f << " key " << k;
            EXPECT_EQ(replay.KeyPressed(HeroKey(k)), reference.KeyPressed(HeroKey(k))) << "frame " << f << " key " << k;
            EXPECT_EQ(replay.KeyReleased(HeroKey(k)), reference.KeyReleased(HeroKey(k))) << "frame " << f << " key " << k;
        }
        for (int b = 0; b < int(PadButton::Count); ++b)
            EXPECT_EQ(replay.PadHeld(PadButton(b)), reference.PadHeld(PadButton(b))) << "frame " << f << " pad " << b;
    }

    // The keyboard reading jumps on each press, the two back-to-back taps too.
    Globals::ForceKeyboardInput = true;
    InputManager im(std::make_shared<ScriptedInputSource>(script));
    std::vector<int> jumps;
    for (int f = 0; f < kFrames; ++f) {
        im.GetCurrentInputs();
        if (im.inputValues.jumpInput) jumps.push_back(f);
    }
    EXPECT_EQ(jumps, (std::vector<int>{10, 11, 20, 30}));
}

// Space held down; a quick tap again once he has landed jumps him a second
// time, in the live run and in its replay alike.
TEST_F(InputTest, AQuickSecondTapReplaysAsASecondJump) {
    std::map<int, InputBits> live;
    Hold(live, 10, 200, HeroKey::Space);
    live[150] |= PressBit(HeroKey::Space);  // up and down again within frame 150
    auto jumpsWith = [&](std::shared_ptr<InputSource> source) {
        engine::Runtime::Get().Reset();
        engine::Physics2D::ReloadSettings();
        heroworld::Floor(0);
        PlayerController* pc = heroworld::MakeHero({0, 0});
        Globals::ForceKeyboardInput = true;
        InputManager im(std::move(source));
        engine::Time::timeScale = 1;
        engine::Time::deltaTime = 1.0f / 60;
        int jumps = 0;
        MovementState last = pc->movementData.movementState;
        for (int f = 0; f < 240; ++f) {
            im.GetCurrentInputs();
            pc->Run(im.inputValues);
            auto s = pc->movementData.movementState;
            if (s == MovementState::JUMPING && last != MovementState::JUMPING) ++jumps;
            last = s;
        }
        return jumps;
    };
    auto recorder = std::make_shared<RecordingInputSource>(std::make_unique<LiveInput>(live));
    ASSERT_EQ(jumpsWith(recorder), 2);
    EXPECT_EQ(jumpsWith(std::make_shared<ScriptedInputSource>(Script(recorder->ScriptText()))), 2);
}

// One --record FILE and several level runs: each run keeps its own script.
TEST_F(InputTest, EveryLevelRunRecordsItsOwnScript) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(dataDir()) / "runs";
    fs::create_directories(dir);
    engine::CommandLine::Set("--record", (dir / "run.input").string());
    for (int run = 0; run < 3; ++run) {
        auto source = MakeDefaultInputSource();  // saved when the run's input manager lets go
        ASSERT_NE(dynamic_cast<RecordingInputSource*>(source.get()), nullptr);
        for (int f = 0; f < 4; ++f) source->BeginFrame();
    }
    engine::CommandLine::Clear();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(RecordingInputSource::NumberedPath("a/run.input", 1), "a/run.input");
    EXPECT_EQ(RecordingInputSource::NumberedPath("a/run.input", 2), "a/run-2.input");
    EXPECT_EQ(RecordingInputSource::NumberedPath("run", 3), "run-3");
}

// A recording that cannot be written is said and makes the run fail.
TEST_F(InputTest, ARecordingThatIsNotWrittenFailsTheRun) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(dataDir()) / "gone";
    fs::create_directories(dir);
    engine::CommandLine::Set("--record", (dir / "run.input").string());
    engine::LogCapture log;
    {
        auto source = MakeDefaultInputSource();
        source->BeginFrame();
        fs::remove_all(dir);  // the folder went away while the level ran
    }
    engine::CommandLine::Clear();
    EXPECT_TRUE(log.Contains("cannot write the input recording " + (dir / "run").string()));
    EXPECT_EQ(engine::Runtime::Get().TakeExitCode(), 1);
}

}  // namespace

// The item slots' inputs: keys 1-4 and the d-pad of a real gamepad, and the
// script names that replay them.
TEST(SlotInputTest, NumberKeysAndTheDpadPressTheFourSlots) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::Input::Reset();
    DeviceInputSource device;
    struct Case {
        HeroKey slot;
        SDL_Scancode key;
        SDL_GameControllerButton pad;
    };
    const Case cases[] = {{HeroKey::Slot1, SDL_SCANCODE_1, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                          {HeroKey::Slot2, SDL_SCANCODE_2, SDL_CONTROLLER_BUTTON_DPAD_UP},
                          {HeroKey::Slot3, SDL_SCANCODE_3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                          {HeroKey::Slot4, SDL_SCANCODE_4, SDL_CONTROLLER_BUTTON_DPAD_DOWN}};
    {
        testsupport::VirtualPad pad;
        ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
        engine::Input::NewFrame();
        testsupport::PumpIntoInput();
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.slot));
            engine::Input::NewFrame();
            engine::Input::HandleEvent(testsupport::KeyEvent(c.key, true));
            EXPECT_TRUE(device.KeyPressed(c.slot));
            for (const Case& other : cases) {
                if (other.slot != c.slot) {
                    EXPECT_FALSE(device.KeyPressed(other.slot));
                }
            }
            engine::Input::NewFrame();
            engine::Input::HandleEvent(testsupport::KeyEvent(c.key, false));
            EXPECT_FALSE(device.KeyPressed(c.slot));
            pad.Set(c.pad, true);
            engine::Input::NewFrame();
            testsupport::PumpIntoInput();
            EXPECT_TRUE(device.KeyPressed(c.slot));
            EXPECT_TRUE(device.KeyHeld(c.slot));
            pad.Set(c.pad, false);
            engine::Input::NewFrame();
            testsupport::PumpIntoInput();
            EXPECT_TRUE(device.KeyReleased(c.slot));
        }
    }
    engine::Input::NewFrame();
    testsupport::PumpIntoInput();
    engine::Input::Reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 1 press-4\n2 3\n", "slots.input", error)) << error;
    EXPECT_EQ(script.At(0), KeyBit(HeroKey::Slot1) | PressBit(HeroKey::Slot4));
    EXPECT_EQ(script.At(2), KeyBit(HeroKey::Slot3));
    // A recording writes them back under the same names.
    EXPECT_EQ(InputScript::Write({KeyBit(HeroKey::Slot2) | PadBit(PadButton::A)}).substr(
                  InputScript::Write({}).size()),
              "0 a 2\n");
}

// Keyboard and gamepad focus over menus written as data.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/Window.h"
#include "FakeRenderDevice.h"
#include "UiFixture.h"
#include "engine/core/CommandLine.h"

using namespace engine;
using namespace testsupport;

namespace {

// Keeps the args of the pressed buttons in order, so a test can compare the whole history and also
// notice a press that should not have happened.
struct NavProbe : Component {
    std::vector<std::string> calls;
    void Pressed(std::string what) { calls.push_back(what); }
};
// The scene data reaches the probe only through these two strings: "NavProbe" as component type
// and "Pressed" as action. Renaming either one means changing kMenu as well.
NABBER_COMPONENT(NavProbe, "NavProbe") { t.Action("Pressed", &NavProbe::Pressed); }

// A menu of three buttons in a column over a row of two, a volume slider, and
// a hidden window with two buttons of its own. The canvas is the screen, 800x600.
const char* kMenu = R"({"objects": [
  {"name": "Logic", "components": [{"type": "NavProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}], "children": [
    {"name": "Play", "components": [{"type": "UIRect", "anchoredPosition": [0, 150], "sizeDelta": [200, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Logic", "component": "NavProbe", "action": "Pressed", "arg": "Play"}]}]},
    {"name": "Help", "components": [{"type": "UIRect", "anchoredPosition": [0, 80], "sizeDelta": [200, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Canvas/Window", "component": "UIPanel", "action": "Show"}]}]},
    {"name": "Sound", "components": [{"type": "UIRect", "anchoredPosition": [0, 10], "sizeDelta": [200, 50]}, {"type": "Image"},
      {"type": "Toggle", "isOn": true}]},
    {"name": "Volume", "components": [{"type": "UIRect", "anchoredPosition": [0, -60], "sizeDelta": [200, 30]}, {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "wholeNumbers": true}]},
    {"name": "Back", "components": [{"type": "UIRect", "anchoredPosition": [-150, -200], "sizeDelta": [150, 50]}, {"type": "Image"},
      {"type": "Button", "cancel": true, "onClick": [{"target": "Logic", "component": "NavProbe", "action": "Pressed", "arg": "Back"}]}]},
    {"name": "Next", "components": [{"type": "UIRect", "anchoredPosition": [150, -200], "sizeDelta": [150, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Logic", "component": "NavProbe", "action": "Pressed", "arg": "Next"}]}]},
    {"name": "Window", "active": false, "components": [{"type": "UIRect", "sizeDelta": [500, 400]}, {"type": "Image"}, {"type": "UIPanel"}],
     "children": [
      {"name": "Ok", "components": [{"type": "UIRect", "anchoredPosition": [-100, 0], "sizeDelta": [120, 50]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Logic", "component": "NavProbe", "action": "Pressed", "arg": "Ok"}]}]},
      {"name": "Close", "components": [{"type": "UIRect", "anchoredPosition": [100, 0], "sizeDelta": [120, 50]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Window", "component": "UIPanel", "action": "Hide"}]}]}]}]}
]})";

class NavigationTest : public uitest::UiTest {
protected:
    // The window starts inactive and is reached through the canvas's transform. The closing empty
    // frame gives the navigation a chance to choose its first control, so each test begins with
    // Play focused.
    void SetUp() override {
        UiTest::SetUp();
        LoadScene("NavMenu", kMenu);
        probe = GameObject::Find("Logic")->GetComponent<NavProbe>();
        window = GameObject::Find("Canvas")->transform()->Find("Window")->gameObject();
        Frame({});
    }
    // Press and release take a frame each, so calling this twice with the same key counts as two
    // presses. State that lasts one frame is gone when it returns. A test that needs such state,
    // as the Escape one does, sends the two frames itself.
    void Key(SDL_Scancode k) {
        Frame({KeyEvent(k, true)});
        Frame({KeyEvent(k, false)});
    }
    std::string Focused() const {
        Selectable* s = UINavigation::focused();
        return s ? s->gameObject()->name() : "(none)";
    }
    // The outlines the focus frame draws this frame.
    int FrameOutlines() {
        // Draws the canvas into a recording device of the screen's size and counts outline calls.
        // The tests that expect 0 rely on nothing else in the menu drawing an outline.
        uitest::FakeRenderDevice dev(800, 600);
        GameObject::Find("Canvas")->GetComponent<Canvas>()->DrawScreen(dev);
        int n = 0;
        for (auto& c : dev.calls) n += c.kind == uitest::DrawCall::Outline;
        return n;
    }
    NavProbe* probe = nullptr;
    GameObject* window = nullptr;
};

TEST_F(NavigationTest, ArrowsMoveAVisibleFocusAndEnterPressesIt) {
    EXPECT_EQ(Focused(), "Play");  // the first control, ready for Enter
    EXPECT_GT(FrameOutlines(), 0);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Play"});

    // Each step starts where the one before it landed, so the rows cannot be reordered. Volume
    // sits at x 0 with Back at -150 and Next at 150, both 140 below it; the expected landing is
    // Back, which also comes first in the data.
    struct Step {
        SDL_Scancode key;
        const char* lands;
    };
    // Down the column, into the row (the nearer side wins), across it, and
    // stopping at the edges instead of wrapping.
    for (Step s : {Step{SDL_SCANCODE_DOWN, "Help"}, Step{SDL_SCANCODE_DOWN, "Sound"}, Step{SDL_SCANCODE_UP, "Help"},
                   Step{SDL_SCANCODE_UP, "Play"}, Step{SDL_SCANCODE_UP, "Play"}, Step{SDL_SCANCODE_DOWN, "Help"},
                   Step{SDL_SCANCODE_DOWN, "Sound"}, Step{SDL_SCANCODE_DOWN, "Volume"}, Step{SDL_SCANCODE_DOWN, "Back"},
                   Step{SDL_SCANCODE_RIGHT, "Next"}, Step{SDL_SCANCODE_RIGHT, "Next"}, Step{SDL_SCANCODE_LEFT, "Back"}}) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.lands);
    }
    // The twelve arrow steps must not have pressed anything: after the first Play only this Back
    // is added.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play", "Back"}));

    // A control that cannot be pressed is passed over.
    GameObject::Find("Canvas/Help")->GetComponent<Button>()->SetInteractable(false);
    Key(SDL_SCANCODE_UP);  // Volume
    Key(SDL_SCANCODE_UP);  // Sound
    // With Help at y 80 disabled, going up from Sound at y 10 must reach Play at y 150 instead of
    // stopping.
    Key(SDL_SCANCODE_UP);
    EXPECT_EQ(Focused(), "Play");
}

TEST_F(NavigationTest, EnterTogglesAndSideArrowsStepASlider) {
    auto* sound = GameObject::Find("Canvas/Sound")->GetComponent<Toggle>();
    auto* volume = GameObject::Find("Canvas/Volume")->GetComponent<Slider>();
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    // Two steps down from Play is Sound, whose isOn is true in the data, so one Enter makes it
    // false.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(sound->isOn);
    Key(SDL_SCANCODE_DOWN);
    // The slider runs from 0 to 10 in whole numbers and starts at 5: two steps right give 7, one
    // left gives 6. Side arrows are spent on the value, which is why the focus is still on Volume
    // at the end.
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(volume->value, 7);
    Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(volume->value, 6);
    EXPECT_EQ(Focused(), "Volume");
}

TEST_F(NavigationTest, AWindowTakesTheFocusAndEscapeClosesItAndGivesItBack) {
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RETURN);  // Help shows the window
    ASSERT_TRUE(window->activeSelf());
    EXPECT_EQ(Focused(), "Ok");
    // The focus stays inside the window.
    Key(SDL_SCANCODE_UP);
    // Ok and Close share the same y, so neither has a neighbour above or below in the window.
    // Controls of the canvas do lie in those directions and must not be reached.
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "Ok");
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "Close");
    // Escape cancels the window, not the scene's Back button.
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true)});
    // Read between the key's press and release frames, because the flag holds for the frame of the
    // cancel alone.
    EXPECT_TRUE(UINavigation::cancelledThisFrame());
    EXPECT_FALSE(window->activeSelf());
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_FALSE(UINavigation::cancelledThisFrame());
    // Back is marked as cancel and would have recorded "Back" had Escape reached it too.
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(Focused(), "Help");  // back where it was

    // Reopened, it starts where it was left.
    Key(SDL_SCANCODE_RETURN);
    // The window remembers its own last focus: Close was focused when Escape hid it, so it opens
    // on Close and not on Ok.
    EXPECT_EQ(Focused(), "Close");
    Key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(window->activeSelf());

    // With no window open Escape presses the scene's cancel button.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Back"});
}

TEST_F(NavigationTest, TheGamepadDrivesItToo) {
    // The d-pad and the face buttons, here held through on-screen zones of the virtual pad.
    auto press = [this](GamepadButton b) {
        // The zone accepts every point, so any touch holds the button b.
        int zone = Input::AddTouchZone(b, [](Vec2) { return true; });
        // The finger lands in the far corner, about (792, 594) on this screen, away from the
        // menu's controls, so the touch does not click one of them itself.
        Frame({FingerEvent(SDL_FINGERDOWN, 9, 0.99f, 0.99f)});
        // Left in place, the zone would also match the touch of the next press and hold a second
        // button.
        Input::RemoveTouchZone(zone);
        Frame({FingerEvent(SDL_FINGERUP, 9, 0.99f, 0.99f)});
    };
    press(GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "Help");
    press(GamepadButton::A);
    EXPECT_TRUE(window->activeSelf());
    // B cancels the window as Escape does, and the focus returns to Help, so the d-pad's up then
    // lands on Play.
    press(GamepadButton::B);
    EXPECT_FALSE(window->activeSelf());
    press(GamepadButton::DpadUp);
    EXPECT_EQ(Focused(), "Play");
}

TEST_F(NavigationTest, TheMouseStillPressesAndHidesTheFrameUntilTheNextKey) {
    Click({475, 500});  // Next, at canvas (550..700, 75..125) from the bottom
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Next"});
    // A click moves the focus as well as pressing, but leaves it invisible.
    EXPECT_EQ(Focused(), "Next");
    EXPECT_FALSE(UINavigation::focusVisible());
    EXPECT_EQ(FrameOutlines(), 0);
    // The first key does not merely bring the frame back: it also moves, starting from the clicked
    // control, so Left goes from Next to Back.
    Key(SDL_SCANCODE_LEFT);
    EXPECT_TRUE(UINavigation::focusVisible());
    EXPECT_EQ(Focused(), "Back");
}

TEST_F(NavigationTest, ACanvasCanKeepTheKeysToItsScene) {
    // With navigation on, Enter would record "Play" and Escape "Back", so an empty history shows
    // that both keys were withheld.
    GameObject::Find("Canvas")->GetComponent<Canvas>()->navigation = false;
    Key(SDL_SCANCODE_RETURN);
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(FrameOutlines(), 0);
}

TEST_F(NavigationTest, AScreenWithOnScreenControlsKeepsItsButtonsFromTheKeysButNotItsWindows) {
    GameObject* jump = uitest::MakeRect("Jump", GameObject::Find("Canvas"), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100});
    // The touch button's presence on the canvas is what withholds Enter, Space and Escape from the
    // menu's own buttons; the canvas's navigation flag is not touched here.
    jump->AddComponent<TouchButton>();
    Frame({});
    Key(SDL_SCANCODE_RETURN);  // a jump, on the desktop, is also A
    Frame({KeyEvent(SDL_SCANCODE_SPACE, true)});
    Frame({KeyEvent(SDL_SCANCODE_SPACE, false)});
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(FrameOutlines(), 0);

    window->GetComponent<UIPanel>()->Show();  // a pause panel, say
    // An open panel still takes the keys: Enter presses its first control, Ok, and Escape hides
    // it.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ok"});
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(NavigationTest, TheTraceNamesEveryClickFocusAndWindow) {
    CommandLine::Set("--trace-ui", "");
    LogCapture log;
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RETURN);
    Key(SDL_SCANCODE_ESCAPE);
    // The command line is shared by the whole process, so the flag is taken out again for the
    // tests that follow.
    CommandLine::Clear();
    std::vector<std::string> ui;
    for (auto& t : log.texts())
        if (t.rfind("ui: ", 0) == 0) ui.push_back(t);
    // The list is compared whole and in order. The cancel comes before the hiding it causes, and
    // the focus moving to Ok on opening and back to Help on closing must add no line of its own.
    EXPECT_EQ(ui, (std::vector<std::string>{"ui: focus Canvas/Help", "ui: click Canvas/Help", "ui: shown Canvas/Window",
                                            "ui: cancel Canvas/Window", "ui: hidden Canvas/Window"}));
}

}  // namespace

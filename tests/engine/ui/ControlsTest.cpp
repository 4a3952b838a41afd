/*
 * Feeds made-up mouse and finger events to buttons, toggles, sliders, touch buttons and windows,
 * and checks what they report. The scenes are JSON text, so loading and the binding of actions by
 * name are tested along with the controls. SetUp loads a menu whose UiProbe records its actions as
 * text; tests that load another scene leave the probe pointer alone. Frame runs a whole frame,
 * while events given straight to Input let a test look at the gamepad before components run.
 * Anchored y grows upwards and pixel y downwards: 200 above the centre is pixel y 100.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TouchButton.h"

using namespace engine;
using namespace uitest;
using testsupport::FingerEvent;
using testsupport::MouseButtonEvent;
using testsupport::MouseMotionEvent;

namespace {

// What menus bind their controls to.
struct UiProbe : Component {
    // Holds one entry per action in the order they ran, so a comparison catches a wrong argument,
    // a missing call and a double one alike.
    std::vector<std::string> calls;
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void SetFlag(bool b) { calls.push_back(std::string("SetFlag ") + (b ? "true" : "false")); }
    // Cutting to an int loses nothing, as the menu's slider moves in whole numbers.
    void SetLevel(float v) { calls.push_back("SetLevel " + std::to_string(static_cast<int>(v))); }
};
// These names are what the menu's action fields refer to. Add gets the 3 written as arg in the
// data; the other two have no arg there and get the control's new value.
NABBER_COMPONENT(UiProbe, "UiProbe") {
    t.Action("Add", &UiProbe::Add).Action("SetFlag", &UiProbe::SetFlag).Action("SetLevel", &UiProbe::SetLevel);
}

// A settings menu as data: a button, a toggle with a check mark, a slider with fill and handle.
const char* kMenu = R"({"objects": [
  {"name": "Logic", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}], "children": [
    {"name": "Play", "components": [
      {"type": "UIRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
       "anchoredPosition": [0, 200], "sizeDelta": [200, 50]},
      {"type": "Image", "color": [0.5, 0.5, 1, 1]},
      {"type": "Button", "disabledColor": [0.2, 0.2, 0.2, 0.4],
       "onClick": [{"target": "Logic", "component": "UiProbe", "action": "Add", "arg": 3}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play", "fontSize": 24, "alignment": "MiddleCenter"}]}]},
    {"name": "Sound", "components": [
      {"type": "UIRect", "anchoredPosition": [0, 100], "sizeDelta": [40, 40]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": false, "graphic": "Canvas/Sound/Check",
       "onValueChanged": [{"target": "Logic", "component": "UiProbe", "action": "SetFlag"}]}],
     "children": [{"name": "Check", "components": [{"type": "Image", "raycastTarget": false}]}]},
    {"name": "Volume", "components": [
      {"type": "UIRect", "anchoredPosition": [0, 0], "sizeDelta": [400, 20]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 3, "wholeNumbers": true,
       "fillRect": "Canvas/Volume/Fill", "handleRect": "Canvas/Volume/Handle",
       "onValueChanged": [{"target": "Logic", "component": "UiProbe", "action": "SetLevel"}]}],
     "children": [
       {"name": "Fill", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                                      {"type": "Image", "raycastTarget": false}]},
       {"name": "Handle", "components": [{"type": "UIRect", "sizeDelta": [20, 30]}, {"type": "Image", "raycastTarget": false}]}]}
  ]}
]})";

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LoadScene("Menu", kMenu);
        probe = GameObject::Find("Logic")->GetComponent<UiProbe>();
    }
    UiProbe* probe = nullptr;
};

}  // namespace

TEST_F(ControlsTest, AButtonRunsItsDataActionsAndListenersOnAClickOverIt) {
    auto* button = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    int listened = 0;
    button->AddListener([&] { ++listened; });
    EXPECT_EQ(GameObject::Find("Canvas/Play/Label")->GetComponent<Text>()->alignment, TextAlign::MiddleCenter);

    // The edge point has x 300, the first pixel column of the button, which counts as on it.
    const Vec2 on{400, 100}, off{400, 500}, edge{300, 100};  // the button spans x 300..500, y 75..125
    struct Case {
        const char* what;
        Vec2 press, release;
        bool clicks;
    };
    // A click needs both ends on the button: pressing and then leaving, or arriving while already
    // pressed, must run neither the data action nor the listener.
    for (Case c : {Case{"inside", on, on, true}, Case{"on its edge", edge, on, true}, Case{"released outside", on, off, false},
                   Case{"pressed outside", off, on, false}}) {
        SCOPED_TRACE(c.what);
        probe->calls.clear();
        listened = 0;
        Frame({MouseButtonEvent(true, c.press.x, c.press.y)});
        // The move comes ahead of the release in the same frame, so the button must judge by where
        // the pointer is let go.
        Frame({MouseMotionEvent(c.release.x, c.release.y), MouseButtonEvent(false, c.release.x, c.release.y)});
        EXPECT_EQ(probe->calls, c.clicks ? std::vector<std::string>{"Add 3"} : std::vector<std::string>{});
        EXPECT_EQ(listened, c.clicks ? 1 : 0);
    }

    // A finger clicks too; a tap within one frame counts.
    probe->calls.clear();
    // SDL gives finger positions as fractions of the screen: 0.5 of 800 and 100 / 600 of 600 make
    // pixel (400, 100).
    Frame({FingerEvent(SDL_FINGERDOWN, 4, 0.5f, 100 / 600.0f), FingerEvent(SDL_FINGERUP, 4, 0.5f, 100 / 600.0f)});
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Add 3"});

    // The text on the button passes the click on to it.
    EXPECT_EQ(Canvas::RaycastAll(on)->gameObject()->name(), "Label");
}

TEST_F(ControlsTest, AButtonTintsItsGraphicByStateAndIgnoresClicksWhenNotInteractable) {
    auto* button = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    // The data names no graphic for this button, and the colour checked further down shows that it
    // tints the Image beside it.
    Graphic* g = button->graphic();
    EXPECT_EQ(g->tint, Color::White());

    Frame({MouseButtonEvent(true, 400, 100)});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(g->tint, button->pressedColor);
    Frame({MouseButtonEvent(false, 400, 100)});
    EXPECT_FALSE(button->isPressed());

    // The normal colour can be replaced (a selected level button, say).
    button->SetNormalColor(Color(1, 1, 0, 1));
    EXPECT_EQ(g->tint, Color(1, 1, 0, 1));
    // The tint multiplies the Image's own colour by channel: (0.5, 0.5, 1) times (1, 1, 0) gives
    // (0.5, 0.5, 0).
    EXPECT_EQ(g->drawColor(), Color(0.5f, 0.5f, 0, 1));

    button->SetInteractable(false);
    EXPECT_EQ(g->tint, Color(0.2f, 0.2f, 0.2f, 0.4f));
    probe->calls.clear();
    // Neither a pointer nor a call from code may run the actions while the button is off.
    Click({400, 100});
    button->Click();
    EXPECT_TRUE(probe->calls.empty());
    button->SetInteractable(true);
    button->Click();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Add 3"});
}

TEST_F(ControlsTest, ToggleHandlersFireWhenTheValueChangesFromCodeOrAClick) {
    auto* toggle = GameObject::Find("Canvas/Sound")->GetComponent<Toggle>();
    auto* check = GameObject::Find("Canvas/Sound/Check")->GetComponent<Image>();
    ASSERT_TRUE(toggle && check);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());  // the check mark follows the loaded value
    EXPECT_TRUE(probe->calls.empty());  // loading is no change
    std::vector<bool> heard;
    toggle->AddListener([&](bool on) { heard.push_back(on); });

    toggle->SetIsOn(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(probe->calls, std::vector<std::string>{"SetFlag true"});  // the action gets the new value
    EXPECT_TRUE(check->enabled());

    toggle->SetIsOn(true);  // no change, no news
    EXPECT_EQ(heard.size(), 1u);
    // This sets the value and the check mark but calls no listener, which is why the next click,
    // turning it back on, is heard as a second true.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(check->enabled());

    Click({400, 200});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    EXPECT_EQ(probe->calls.back(), "SetFlag true");
    Click({400, 200});
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(ControlsTest, SliderHandlersFireWhenTheValueChangesFromCodeOrADrag) {
    auto* slider = GameObject::Find("Canvas/Volume")->GetComponent<Slider>();
    auto* fill = GameObject::Find("Canvas/Volume/Fill")->GetComponent<UIRect>();
    auto* handle = GameObject::Find("Canvas/Volume/Handle")->GetComponent<UIRect>();
    EXPECT_FLOAT_EQ(slider->value, 3);
    // The value 3 lies 0.3 of the way from 0 to 10; the slider has replaced the 0.5 written for
    // the fill in the data.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);  // laid out from the loaded value
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.3f);
    EXPECT_TRUE(probe->calls.empty());
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });

    struct Case {
        float set, expect;
        bool fires;
    };
    // The cases build on each other. 7.4 is rounded to 7, so setting 7 next is no change; 50 and
    // -1 are held to the ends, 10 and 0; NAN leaves the 0 standing and tells nobody.
    for (Case c : {Case{7.4f, 7, true}, Case{7, 7, false}, Case{50, 10, true}, Case{-1, 0, true}, Case{NAN, 0, false}}) {
        SCOPED_TRACE(c.set);
        size_t before = heard.size();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value, c.expect);
        EXPECT_EQ(heard.size(), before + (c.fires ? 1 : 0));
        if (c.fires) {
            EXPECT_FLOAT_EQ(heard.back(), c.expect);
        }
    }
    EXPECT_EQ(probe->calls.back(), "SetLevel 0");
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0);

    // Pressing at 20% of the way along and dragging to 80% (the slider spans x 200..600).
    heard.clear();
    Frame({MouseButtonEvent(true, 280, 300)});
    // (280 - 200) / 400 is 0.2, or 2 on a scale of ten, set by the press alone without a move.
    EXPECT_FLOAT_EQ(slider->value, 2);
    // Pixel y 320 is below the slider, which spans y 290..310: once pressed, it follows the
    // pointer's x even when the pointer has left it. (520 - 200) / 400 gives 8.
    Frame({MouseMotionEvent(520, 320)});
    EXPECT_FLOAT_EQ(slider->value, 8);
    Frame({MouseMotionEvent(900, 320), MouseButtonEvent(false, 900, 320)});  // past the end: the top
    EXPECT_FLOAT_EQ(slider->value, 10);
    EXPECT_EQ(heard, (std::vector<float>{2, 8, 10}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(handle->anchorMax.x, 1);
    Frame({MouseMotionEvent(200, 300)});  // released: moving on changes nothing
    EXPECT_FLOAT_EQ(slider->value, 10);
}

TEST_F(ControlsTest, AnUnknownControlFieldNamesTheFileAndField) {
    LogCapture log;
    // The unnamed stream closes at the end of this statement, so the file is complete when the
    // loader opens it.
    std::ofstream(root_ + "/scenes/Bad.json") << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "T", "components": [{"type": "TouchButton", "button": "Jump"}]}]}]})";
    EXPECT_FALSE(Runtime::Get().LoadSceneNow("Bad"));
    std::string all;
    for (auto& line : log.lines()) all += line.text + "\n";
    EXPECT_NE(all.find("Bad.json"), std::string::npos) << all;
    EXPECT_NE(all.find("TouchButton.button"), std::string::npos) << all;
}

namespace {
// The three on-screen controls of the level: run left and right on the left, jump on the right.
const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}], "children": [
    {"name": "Controls", "children": [
      {"name": "Left", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [100, 100]},
        {"type": "Image", "color": "#ffffff80"},
        {"type": "TouchButton", "button": "LeftShoulder", "hitScale": 1.2}]},
      {"name": "Right", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [160, 20], "sizeDelta": [100, 100]},
        {"type": "Image"},
        {"type": "TouchButton", "button": "RightShoulder", "hitScale": 1.2}]},
      {"name": "Jump", "components": [
        {"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [120, 120]},
        {"type": "Image"},
        {"type": "TouchButton", "button": "A"}]}]}]}
]})";

// The defaulted comparison and the stream operator let EXPECT_EQ compare three buttons at once and
// print them when they differ.
struct Held {
    bool left, right, a;
    bool operator==(const Held&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Held& h) { return os << "{" << h.left << ", " << h.right << ", " << h.a << "}"; }
// Asks Input directly and runs no frame, so it shows the state as of the last event or scene
// change.
Held Pad() {
    return {Input::IsHeld(GamepadButton::LeftShoulder), Input::IsHeld(GamepadButton::RightShoulder), Input::IsHeld(GamepadButton::A)};
}
// A finger at a screen pixel of the 800x600 screen.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) { return FingerEvent(type, id, x / 800, y / 600); }
}  // namespace

TEST_F(ControlsTest, TouchButtonsHoldTheVirtualGamepadWhileTheMouseOrAnyFingerPressesThem) {
    LoadScene("Controls", kControls);
    // Screen rects: Left x 20..120, Right x 160..260 (both y 480..580), Jump x 660..780, y 460..580.
    const Vec2 left{70, 530}, right{210, 530}, jump{720, 520}, nowhere{400, 300};
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        Held expect;
    };
    // Fingers stay down from one step to the next, so the order matters. A button is held while at
    // least one pointer is on it: when finger 1 lifts, finger 3 keeps left held, and only its
    // slide away lets go.
    const std::vector<Step> steps = {
        {"mouse on left", {MouseButtonEvent(true, left.x, left.y)}, {true, false, false}},
        {"two fingers on right and jump",
         {Finger(SDL_FINGERDOWN, 1, right.x, right.y), Finger(SDL_FINGERDOWN, 2, jump.x, jump.y)},
         {true, true, true}},
        {"mouse lets go", {MouseButtonEvent(false, left.x, left.y)}, {false, true, true}},
        {"finger 1 slides onto left", {Finger(SDL_FINGERMOTION, 1, left.x, left.y)}, {true, false, true}},
        {"a third finger on left too", {Finger(SDL_FINGERDOWN, 3, left.x + 10, left.y)}, {true, false, true}},
        {"finger 1 lifts, finger 3 still holds left", {Finger(SDL_FINGERUP, 1, left.x, left.y)}, {true, false, true}},
        {"finger 3 slides off into nothing", {Finger(SDL_FINGERMOTION, 3, nowhere.x, nowhere.y)}, {false, false, true}},
        {"finger 2 lifts", {Finger(SDL_FINGERUP, 2, jump.x, jump.y)}, {false, false, false}},
        // The hit area is 20% larger than the art: 10 pixels around Left's 100.
        {"just beside the art", {Finger(SDL_FINGERDOWN, 5, 15, 530)}, {true, false, false}},
        {"beyond the hit area", {Finger(SDL_FINGERMOTION, 5, 5, 530)}, {false, false, false}},
    };
    // The frame is taken apart here: events go in, the pad is read, then the components tick and
    // it is read again. A control that held its button only from its own update would fail the
    // first check.
    for (const Step& s : steps) {
        Input::NewFrame();
        for (const SDL_Event& e : s.events) Input::HandleEvent(e);
        // Held at once, before any component ran this frame.
        EXPECT_EQ(Pad(), s.expect) << s.what;
        Runtime::Get().Tick(1.0f / 60.0f);
        EXPECT_EQ(Pad(), s.expect) << s.what;
    }

    // The pressed control shows it.
    auto* leftImage = GameObject::Find("Canvas/Controls/Left")->GetComponent<Image>();
    // Finger 6 is not lifted again in this test, and the checks below depend on it.
    Frame({Finger(SDL_FINGERDOWN, 6, left.x, left.y)});
    EXPECT_TRUE(Input::WasPressed(GamepadButton::LeftShoulder));
    EXPECT_NE(leftImage->tint, Color::White());
    // A hidden group of controls holds nothing (the level shows one layout of three).
    GameObject* group = GameObject::Find("Canvas/Controls");
    // Hiding the group lets go at once, without a tick; shown again, it is held by the finger
    // still resting there, with no new press.
    group->SetActive(false);
    EXPECT_EQ(Pad(), (Held{false, false, false}));
    group->SetActive(true);
    EXPECT_EQ(Pad(), (Held{true, false, false}));
}

TEST_F(ControlsTest, TouchButtonsKeepTheirPlaceOnAnotherScreen) {
    LoadScene("Controls", kControls);
    // The canvas is laid out for 800x600 and scales by two here, so Jump's middle moves from (720,
    // 520) to (1440, 1040).
    Input::SetScreenSize(1600, 1200);  // everything twice as large
    Input::NewFrame();
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 1, 1440 / 1600.0f, 1040 / 1200.0f));  // Jump's middle
    EXPECT_EQ(Pad(), (Held{false, false, true}));
    // On the larger screen Right ends at x 520, or 540 with its hit margin, and Jump begins at
    // 1320, so x 720 falls between them.
    Input::HandleEvent(FingerEvent(SDL_FINGERMOTION, 1, 720 / 1600.0f, 1040 / 1200.0f));  // where Jump was at 800x600
    EXPECT_EQ(Pad(), (Held{false, false, false}));
}

TEST_F(ControlsTest, WindowsOpenAndCloseFromDataAndComeToTheFrontWhenPressed) {
    LoadScene("Windows", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}], "children": [
        {"name": "Settings", "components": [{"type": "UIRect", "anchoredPosition": [-100, 0], "sizeDelta": [300, 300]},
                                            {"type": "Image"}, {"type": "UIPanel"}],
         "children": [{"name": "OpenHelp", "components": [
           {"type": "UIRect", "anchoredPosition": [-100, 0], "sizeDelta": [60, 30]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/Help", "component": "UIPanel", "action": "Show"}]}]}]},
        {"name": "Help", "active": false, "components": [{"type": "UIRect", "anchoredPosition": [100, 0], "sizeDelta": [300, 300]},
                                                         {"type": "Image"}, {"type": "UIPanel"}],
         "children": [{"name": "Close", "components": [
           {"type": "UIRect", "anchoredPosition": [100, 0], "sizeDelta": [60, 30]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/Help", "component": "UIPanel", "action": "Hide"}]}]}]}]}
    ]})");
    GameObject* settings = GameObject::Find("Canvas/Settings");
    Transform* help = settings->transform()->parent()->Find("Help");
    ASSERT_TRUE(settings && help);
    // Settings spans x 150..450 and Help 350..650; OpenHelp sits at x 170..230, Close at 570..630.
    Click({200, 300});
    EXPECT_TRUE(help->gameObject()->activeSelf());
    // The canvas has two windows, so index 1 is the one drawn last, in front.
    EXPECT_EQ(help->GetSiblingIndex(), 1);
    Click({300, 300});  // on Settings, where Help does not reach: Settings comes forward
    EXPECT_EQ(settings->transform()->GetSiblingIndex(), 1);
    // Pixel x 400 lies in both windows, so the one hit there is the one in front.
    EXPECT_EQ(Canvas::RaycastAll({400, 300})->gameObject(), settings);
    // Only Help reaches x 600, so its Close button gets the click although Settings is now in
    // front.
    Click({600, 300});
    EXPECT_FALSE(help->gameObject()->activeSelf());
}

TEST_F(ControlsTest, AWindowOverATouchButtonKeepsThePressToItself) {
    LoadScene("Controls", kControls);
    GameObject* canvas = GameObject::Find("Canvas");
    // A backdrop drawn below the controls, over the whole screen.
    GameObject* backdrop = MakeRect("Backdrop", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop->AddComponent<Image>();
    backdrop->transform()->SetAsFirstSibling();
    // A message window drawn over the jump control's left half.
    GameObject* popup = MakeRect("Popup", canvas, {1, 0}, {1, 0}, {1, 0}, {-80, 0}, {300, 200});
    // The window's right edge is 80 in from the screen's, so it spans x 420..720 and y 400..600,
    // over Jump from x 660 to 720.
    auto* popupImage = popup->AddComponent<Image>();

    Input::NewFrame();
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 1, 680, 520));  // under the window
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 2, 15, 530));   // beside Left's art, over the backdrop
    // Finger 1 is over Jump but the window takes it; finger 2 is on Left's hit margin, which beats
    // the backdrop below it.
    EXPECT_EQ(Pad(), (Held{true, false, false}));
    popupImage->raycastTarget = false;  // a window that lets pointers through
    // The fingers have not moved and no event came in: who holds a button is worked out anew from
    // the present scene.
    EXPECT_EQ(Pad(), (Held{true, false, true}));
    popupImage->raycastTarget = true;
    popup->transform()->SetAsFirstSibling();  // now below the controls
    EXPECT_EQ(Pad(), (Held{true, false, true}));
    // A canvas above the controls' canvas covers them too.
    popup->transform()->SetParent(MakeCanvas({800, 600})->transform(), false);
    // Sibling order no longer decides between the popup and the controls, as they are on different
    // canvases; the higher sortingOrder does.
    popup->GetComponentInParent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(Pad(), (Held{true, false, false}));
}

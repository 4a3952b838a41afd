// The one-line text box: what it takes from the keyboard, and when.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Registry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Window.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/Canvas.h"

using namespace engine;
using testsupport::KeyEvent;
using testsupport::TextEvent;

namespace {

struct SubmitProbe : Component {
    int submits = 0;
    void Submitted() { ++submits; }
};
NABBER_COMPONENT(SubmitProbe, "SubmitProbe") { t.Action("Submitted", &SubmitProbe::Submitted); }

// A panel with a name field and a button below it, and a button on the canvas under the panel.
const char* kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "SubmitProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}], "children": [
    {"name": "Behind", "components": [{"type": "UIRect", "anchoredPosition": [0, -250], "sizeDelta": [100, 40]},
                                      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [400, 300]}, {"type": "Image"}, {"type": "UIPanel"}],
     "children": [
      {"name": "Field", "components": [
        {"type": "UIRect", "anchoredPosition": [0, 50], "sizeDelta": [300, 40]}, {"type": "Image"},
        {"type": "InputField", "textComponent": "Canvas/Panel/Field/Text", "characterLimit": 8, "text": "Ned",
         "onSubmit": [{"target": "Logic", "component": "SubmitProbe", "action": "Submitted"}]}],
       "children": [{"name": "Text", "components": [{"type": "Text", "fontSize": 20}]}]},
      {"name": "Ok", "components": [{"type": "UIRect", "anchoredPosition": [0, -50], "sizeDelta": [100, 40]},
                                    {"type": "Image"}, {"type": "Button"}]}]}
  ]}
]})";

class InputFieldTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UINavigation::Reset();
        LoadScene("Field", kScene);
        Frame({});
    }
    void TearDown() override {
        UINavigation::Reset();
        Input::SetKeyboardFeedsGamepad(true);
        UiTest::TearDown();
    }
    InputField* field() { return GameObject::Find("Canvas/Panel/Field")->GetComponent<InputField>(); }
    void Key(SDL_Scancode k) {
        Frame({KeyEvent(k, true)});
        Frame({KeyEvent(k, false)});
    }
};

TEST_F(InputFieldTest, TakesTypedTextWithinItsLimitAndErasesWholeCharacters) {
    EXPECT_EQ(field()->text(), "Ned");
    struct Step {
        const char* typed;  // null: Backspace
        const char* after;
    };
    const Step steps[] = {
        {"\xC3\xA9", "Ned\xC3\xA9"},            // é: two bytes, one character
        {nullptr, "Ned"},                       // Backspace takes both bytes
        {"\x07\t!", "Ned!"},                    // control characters never enter
        {"\xC3", "Ned!"},                       // nor a stray byte
        {"abcdef", "Ned!abcd"},                 // the limit: 8 bytes
        {nullptr, "Ned!abc"},
        {"\xE2\x82\xAC", "Ned!abc"},            // a 3-byte character that does not fit is dropped whole
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed ? s.typed : "Backspace");
        if (s.typed) Frame({TextEvent(s.typed)});
        else Key(SDL_SCANCODE_BACKSPACE);
        EXPECT_EQ(field()->text(), s.after);
    }
    // The text component shows the text, with the caret while it blinks on.
    auto* shown = GameObject::Find("Canvas/Panel/Field/Text")->GetComponent<Text>();
    EXPECT_EQ(shown->text.substr(0, 7), "Ned!abc");
}

TEST_F(InputFieldTest, EnterSubmitsOnlyWithTheFocusAndSpaceIsNoGamepadPress) {
    auto* probe = GameObject::Find("Logic")->GetComponent<SubmitProbe>();
    ASSERT_EQ(UINavigation::focused(), field());
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(probe->submits, 1);

    // With the field shown, space feeds no A: typing a space presses nothing.
    EXPECT_FALSE(Input::keyboardFeedsGamepad());
    Frame({KeyEvent(SDL_SCANCODE_SPACE, true), TextEvent(" ")});
    EXPECT_FALSE(Input::WasPressed(GamepadButton::A));
    Frame({KeyEvent(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(field()->text(), "Ned ");

    // The focus on the button: typing still goes to the field of the top panel, Enter does not submit.
    Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(UINavigation::focused(), GameObject::Find("Canvas/Panel/Ok")->GetComponent<Button>());
    Frame({TextEvent("x")});
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(field()->text(), "Ned x");
    EXPECT_EQ(probe->submits, 1);

    // Hidden, it takes nothing and gives the keyboard back to the gamepad.
    InputField* f = field();
    GameObject::Find("Canvas/Panel")->SetActive(false);
    EXPECT_TRUE(Input::keyboardFeedsGamepad());
    Frame({TextEvent("y")});
    EXPECT_EQ(f->text(), "Ned x");
}

// A code's field: only ASCII letters and digits, letters as capitals, from
// the keyboard and from the page's box alike.
TEST_F(InputFieldTest, ACodesFieldTakesOnlyLettersAndDigitsAsCapitals) {
    InputField* f = field();
    f->lettersAndDigitsOnly = true;
    f->upperCase = true;
    f->SetText("");
    Frame({TextEvent("ab-c 1\xC3\xA9" "2")});
    EXPECT_EQ(f->text(), "ABC12");
    f->SetText("x9_y!zzzzzz");
    EXPECT_EQ(f->text(), "X9YZZZZZ");  // cleaned first, then the limit of 8
    TextEntry::SetHost([](bool, Rect, const std::string&) {});
    Frame({});
    TextEntry::FromPage("q r-s", TextEntry::PageEvent::Changed);
    Frame({});
    EXPECT_EQ(f->text(), "QRS");
    TextEntry::SetHost(nullptr);
    TextEntry::Reset();
}

TEST_F(InputFieldTest, AFieldUnderAnotherPanelTakesNothing) {
    GameObject* top = uitest::MakeRect("Top", GameObject::Find("Canvas"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0, 0}, {200, 100});
    top->AddComponent<UIPanel>();
    top->AddComponent<Button>();
    Frame({});
    Frame({TextEvent("zz")});
    EXPECT_EQ(field()->text(), "Ned");
}

}  // namespace

// Where the page's text box serves (the browser: a phone's keyboard types
// into it), the field shows it over itself with its text, takes the box's
// value within its own limit, submits on the box's Enter once, ignores the
// canvas's keys while the box has the focus, and hides the box when done.
TEST_F(InputFieldTest, ThePagesTextBoxLiesOverTheFieldAndFeedsIt) {
    struct Shown {
        bool shown;
        Rect rect;
        std::string text;
    };
    std::vector<Shown> calls;
    TextEntry::SetHost([&](bool shown, Rect r, const std::string& t) { calls.push_back({shown, r, t}); });
    Frame({});
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().shown);
    EXPECT_EQ(calls.back().text, "Ned");
    EXPECT_EQ(calls.back().rect, LayoutScreenRect(GameObject::Find("Canvas/Panel/Field")));
    const size_t settled = calls.size();
    Frame({});
    EXPECT_EQ(calls.size(), settled) << "nothing changed, nothing sent";

    TextEntry::FromPage("Nabby", TextEntry::PageEvent::Changed);
    Frame({TextEvent("x")});  // the canvas's keys are not the box's
    EXPECT_EQ(field()->text(), "Nabby");
    TextEntry::FromPage("Nabby the Great", TextEntry::PageEvent::Changed);
    Frame({});
    EXPECT_EQ(field()->text(), "Nabby th");  // the field's limit of 8
    EXPECT_EQ(calls.back().text, "Nabby th") << "the box is told what the field kept";
    auto* probe = GameObject::Find("Logic")->GetComponent<SubmitProbe>();
    TextEntry::FromPage("Nabby th", TextEntry::PageEvent::Submitted);
    Frame({KeyEvent(SDL_SCANCODE_RETURN, true)});
    EXPECT_EQ(probe->submits, 1);

    // Focus back on the canvas: its keys type again.
    TextEntry::FromPage("Nabby th", TextEntry::PageEvent::Blurred);
    Frame({KeyEvent(SDL_SCANCODE_RETURN, false), KeyEvent(SDL_SCANCODE_BACKSPACE, true)});
    EXPECT_EQ(field()->text(), "Nabby t");

    GameObject::Find("Canvas/Panel")->SetActive(false);
    Frame({});
    EXPECT_FALSE(calls.back().shown);
    EXPECT_EQ(TextEntry::field(), nullptr);
    TextEntry::SetHost(nullptr);
    TextEntry::Reset();
}

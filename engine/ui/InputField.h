#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/Controls.h"

namespace engine {

class Text;

// A one-line text box. While its panel is the top one (or, outside panels,
// while it has the focus) it takes the typed text and Backspace; Enter while
// it has the focus runs the "onSubmit" actions and listeners. "textComponent"
// shows the text with a caret. The keyboard does not feed the virtual
// gamepad meanwhile, so a typed space is a space and not a press of A.
class InputField : public Selectable {
public:
    Ref<Text> textComponent;
    int characterLimit = 32;  // in bytes of UTF-8, whole characters only
    // A code's field: only ASCII letters and digits enter, and letters as capitals.
    bool lettersAndDigitsOnly = false;
    bool upperCase = false;
    std::vector<ActionBinding> onSubmit;
    Listeners<> submitListeners;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool isEditing() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Type(const std::string& typed);
    void Backspace();
    void Refresh();
    std::string text_;
    bool holdsKeyboard_ = false;
    bool caretShown_ = false;
};

}  // namespace engine

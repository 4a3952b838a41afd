#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

// Content of the local game services' sign-in window: the player's name to
// confirm or edit. The answer goes out exactly once: the name on confirm,
// none on cancel, on the close button, on Escape and when the window dies
// with its scene.
class SignInWindow : public engine::Component {
public:
    using Answer = std::function<void(std::optional<std::string>)>;
    engine::Ref<engine::InputField> nameField;
    engine::Ref<engine::Text> promptText;
    // Longer host names are cut in the middle, so the line fits the window.
    static constexpr size_t kMaxHostShown = 36;

    // The account is kept on that server, not on this device: the text says so.
    void ShowServer(const std::string& host);
    static std::string ServerPrompt(const std::string& host);

    void Ask(const std::string& suggestedName, Answer answer);
    void Confirm();
    void Cancel();
    void OnDestroy() override;

    bool answered() const { return !answer_; }

private:
    void Reply(std::optional<std::string> name);
    void CloseWindow();
    Answer answer_;
};

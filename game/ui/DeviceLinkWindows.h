#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

// The two windows that link a second device to this player: one shows a
// code asked of the service, the other takes a code shown elsewhere. The
// service answers later (from the network); an answer that arrives after
// its window is gone is dropped.
namespace devicelink {

constexpr const char* kCodeWindow = "LinkCodeWindow";
constexpr const char* kEnterWindow = "EnterCodeWindow";
constexpr size_t kCodeLength = 6;

constexpr const char* kAsking = "ASKING THE SERVER...";
constexpr const char* kEnterWithin = "ENTER THIS CODE ON YOUR OTHER DEVICE WITHIN 10 MINUTES";
constexpr const char* kLinked = "DEVICE LINKED";
constexpr const char* kCodeTooShort = "THE CODE HAS SIX LETTERS OR DIGITS";
constexpr const char* kNoReason = "THE LINK DID NOT WORK";

// Capitals, ASCII letters and digits only, at most six: what a player types
// ("abc-123", "abc 123") becomes the code the service gave ("ABC123").
std::string CleanCode(const std::string& typed);

}  // namespace devicelink

// Content of the window that shows this device's code.
class LinkCodeWindow : public engine::Component {
public:
    engine::Ref<engine::Text> codeText;
    engine::Ref<engine::Text> messageText;

    // Asks the service for a code, unless an answer is still awaited.
    void Request();
    // Shows a code as the service's answer does (also for a look at the window).
    void ShowCode(const std::string& code);
    void ShowFailure(const std::string& reason);
    bool waiting() const { return waiting_; }

private:
    bool waiting_ = false;
};

// Content of the window that takes the code of another device.
class EnterCodeWindow : public engine::Component {
public:
    engine::Ref<engine::InputField> codeField;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Text> messageText;

    // The OK button and Enter in the field: claims the code typed.
    void Confirm();
    bool waiting() const { return waiting_; }

private:
    void Answered(bool ok, const std::string& reason);
    void SetMessage(const std::string& message);
    bool waiting_ = false;
};

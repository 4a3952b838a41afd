/*
 * Asks for a player name and passes the result to a callback. Ask stores the callback, and
 * Confirm, Cancel and OnDestroy all answer through Reply, which empties answer_ so that later
 * calls do nothing.
 */
#include "ui/SignInWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

void SignInWindow::Ask(const std::string& suggestedName, Answer answer) {
    Reply(std::nullopt);  // a question still open is over: each gets its one answer
    answer_ = std::move(answer);
    if (nameField) nameField->SetText(suggestedName);
}

void SignInWindow::Reply(std::optional<std::string> name) {
    if (!answer_) return;
    Answer answer = std::move(answer_);
    answer_ = nullptr;  // cleared before the call: the answer may close this window
    answer(std::move(name));
}

void SignInWindow::CloseWindow() {
    if (UIWindow* w = gameObject()->GetComponentInParent<UIWindow>()) w->CloseButtonClick();
}

// The name must go out before the window closes; otherwise the reply from OnDestroy could come
// first and report none.
void SignInWindow::Confirm() {
    Reply(nameField ? nameField->text() : std::string());
    CloseWindow();
}

void SignInWindow::Cancel() {
    Reply(std::nullopt);
    CloseWindow();
}

void SignInWindow::OnDestroy() { Reply(std::nullopt); }

NABBER_COMPONENT(SignInWindow, "SignInWindow") {
    t.Field("nameField", &SignInWindow::nameField)
        .Action("Confirm", &SignInWindow::Confirm)
        .Action("Cancel", &SignInWindow::Cancel);
}

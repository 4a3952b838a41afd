/*
 * Asks the player for a sign-in name and hands the result to a callback. Ask stores the callback,
 * and every way out goes through Reply, which empties it before calling, so confirming and then
 * destroying the window still answers once.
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

std::string SignInWindow::ServerPrompt(const std::string& host) {
    std::string shown = host;
    if (shown.size() > kMaxHostShown) {
        // With 36 allowed, keep is (36 - 3) / 2 = 16, so a 50-character host shows 16 + 3 + 16 =
        // 35 characters.
        const size_t keep = (kMaxHostShown - 3) / 2;
        shown = shown.substr(0, keep) + "..." + shown.substr(shown.size() - keep);
    }
    return "Sign in to the GAME SERVICES at " + shown + ".\nYour name on the leaderboards:";
}

void SignInWindow::ShowServer(const std::string& host) {
    if (promptText) promptText->SetText(ServerPrompt(host));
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

void SignInWindow::Confirm() {
    // The name goes out before the window closes, as OnDestroy would otherwise answer with none.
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
        .Field("promptText", &SignInWindow::promptText)
        .Action("Confirm", &SignInWindow::Confirm)
        .Action("Cancel", &SignInWindow::Cancel);
}
